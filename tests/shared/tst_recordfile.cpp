#include "BusyTest.h"
#include "FileBytes.h"
#include "RecordFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

TTest markedTest(std::uint8_t mark)
{
    TTest t = zeroRecord<TTest>();
    std::memset(&t, mark, sizeof t);
    return t;
}

} // namespace

class TestRecordFile : public QObject {
    Q_OBJECT
private slots:
    void init();
    void roundTripIsByteIdentical();
    void layoutInTheFile();
    void twoLineTextReadsBackOnTwoLines();
    void longerFileReadsItsFirstRecord();
    void shorterFileIsRefusedAndRecordUntouched();
    void readFailures_data();
    void readFailures();
    void readOnlyTestFileReads();
    void writeFailures_data();
    void writeFailures();
    void failedWriteKeepsTheFileThatWasThere();
    void resultsFileLayout();

private:
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }
};

void TestRecordFile::init()
{
    QVERIFY(m_dir.isValid());
}

void TestRecordFile::roundTripIsByteIdentical()
{
    const TTest written = busyTest(5, 3);
    writeTest(path("t.tst"), written);
    QCOMPARE(QFileInfo(path("t.tst")).size(), qint64(102756));

    TTest read = markedTest(0x55);
    readTest(path("t.tst"), read);
    QCOMPARE(bytesOf(read), bytesOf(written));

    writeTest(path("again.tst"), read);
    QCOMPARE(fileBytes(path("again.tst")), fileBytes(path("t.tst")));
}

void TestRecordFile::layoutInTheFile()
{
    TTest t = zeroRecord<TTest>();
    t.Kol = 7;
    t.VsegoVopros = 12;
    t.NameTest.assign(QStringLiteral("Тест"));
    t.KolMin = 255;
    t.vopros(1).PravOtvet = 3;
    t.vopros(80).Vopros.assign(QStringLiteral("last"));
    t.vopros(80).PravOtvet = -2;
    writeTest(path("l.tst"), t);

    const QByteArray f = fileBytes(path("l.tst"));
    QCOMPARE(f.size(), 102756);
    QCOMPARE(f.mid(0, 2), QByteArray("\x07\x0C"));
    QCOMPARE(f.mid(2, 5), QByteArray("\x04\xD2\xE5\xF1\xF2"));
    QCOMPARE(quint8(f.at(33)), quint8(255));
    QCOMPARE(f.mid(34, 2), QByteArray(2, '\0'));
    QCOMPARE(f.mid(1316, 4), QByteArray("\x03\x00\x00\x00", 4));
    const int q80 = 36 + 79 * 1284;
    QCOMPARE(f.mid(q80, 5), QByteArray("\x04last"));
    QCOMPARE(f.mid(q80 + 1280, 4), QByteArray("\xFE\xFF\xFF\xFF"));
}

void TestRecordFile::twoLineTextReadsBackOnTwoLines()
{
    TTest t = zeroRecord<TTest>();
    t.vopros(1).Vopros.assign(QStringLiteral("Строка 1\nСтрока 2"));
    writeTest(path("two.tst"), t);
    QVERIFY(fileBytes(path("two.tst")).mid(36, 20).contains("1\r\n\xD1"));

    TTest read = zeroRecord<TTest>();
    readTest(path("two.tst"), read);
    QCOMPARE(read.vopros(1).Vopros.text().split(QLatin1Char('\n')),
             QStringList({QStringLiteral("Строка 1"), QStringLiteral("Строка 2")}));
}

void TestRecordFile::longerFileReadsItsFirstRecord()
{
    const TTest t = busyTest(5, 3);
    writeBytes(path("long.tst"), bytesOf(t) + QByteArray(500, 'z'));
    TTest read = zeroRecord<TTest>();
    readTest(path("long.tst"), read);
    QCOMPARE(bytesOf(read), bytesOf(t));
}

void TestRecordFile::shorterFileIsRefusedAndRecordUntouched()
{
    // A results file has the same extension and is far shorter than a test.
    TRezult r = zeroRecord<TRezult>();
    r.Fam.assign(QStringLiteral("Иванов"));
    writeResults(path("result.tst"), r);

    TTest inUse = busyTest(5, 3);
    const QByteArray before = bytesOf(inUse);
    try {
        readTest(path("result.tst"), inUse);
        QFAIL("a short file was read");
    } catch (const FileError &e) {
        QCOMPARE(e.message(), QStringLiteral("Read beyond end of file"));
        QCOMPARE(e.boxText(), QStringLiteral("Read beyond end of file."));
    }
    QCOMPARE(bytesOf(inUse), before);
}

void TestRecordFile::readFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");

    QTest::newRow("missing file") << "nothing.tst" << "File not found";
    QTest::newRow("missing folder") << "no-such-folder/t.tst" << "Invalid filename";
    QTest::newRow("a file where a folder should be") << "plain/t.tst" << "Invalid filename";
    QTest::newRow("a folder") << "folder.tst" << "File access denied";
    QTest::newRow("a symbolic link loop") << "loop.tst" << "I/O error 40";
}

void TestRecordFile::readFailures()
{
    QFETCH(QString, name);
    QFETCH(QString, message);

    writeBytes(path("plain"), "x");
    QVERIFY(QDir(m_dir.path()).mkpath("folder.tst"));
    QFile::link(path("loop.tst"), path("loop.tst"));

    TTest inUse = busyTest(5, 3);
    const QByteArray before = bytesOf(inUse);
    try {
        readTest(path(name), inUse);
        QFAIL("the read did not fail");
    } catch (const FileError &e) {
        QCOMPARE(e.message(), message);
    }
    QCOMPARE(bytesOf(inUse), before);
}

void TestRecordFile::readOnlyTestFileReads()
{
    const TTest t = busyTest(5, 3);
    writeTest(path("ro.tst"), t);
    QVERIFY(QFile::setPermissions(path("ro.tst"), QFileDevice::ReadOwner | QFileDevice::ReadGroup
                                                       | QFileDevice::ReadOther));
    TTest read = zeroRecord<TTest>();
    readTest(path("ro.tst"), read);
    QCOMPARE(bytesOf(read), bytesOf(t));
}

void TestRecordFile::writeFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");

    QTest::newRow("missing folder") << "no-such-folder/t.tst" << "Invalid filename";
    QTest::newRow("read-only file") << "ro.tst" << "File access denied";
    QTest::newRow("a folder") << "folder.tst" << "File access denied";
}

void TestRecordFile::writeFailures()
{
    QFETCH(QString, name);
    QFETCH(QString, message);

    writeBytes(path("ro.tst"), "old");
    QVERIFY(QFile::setPermissions(path("ro.tst"), QFileDevice::ReadOwner));
    QVERIFY(QDir(m_dir.path()).mkpath("folder.tst"));

    try {
        writeTest(path(name), busyTest(5, 3));
        QFAIL("the write did not fail");
    } catch (const FileError &e) {
        QCOMPARE(e.message(), message);
        QCOMPARE(e.boxText(), message + '.');
    }
    QCOMPARE(fileBytes(path("ro.tst")), QByteArray("old"));
    QVERIFY(!QFile::exists(path("no-such-folder")));
}

void TestRecordFile::failedWriteKeepsTheFileThatWasThere()
{
    const TTest good = busyTest(5, 3);
    writeTest(path("good.tst"), good);
    if (::geteuid() == 0)
        QSKIP("root writes into read-only folders");
    QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    try {
        writeTest(path("good.tst"), zeroRecord<TTest>());
        QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                | QFileDevice::ExeOwner);
        QFAIL("the write did not fail");
    } catch (const FileError &e) {
        QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                | QFileDevice::ExeOwner);
        QCOMPARE(e.message(), QStringLiteral("File access denied"));
    }
    QCOMPARE(fileBytes(path("good.tst")), bytesOf(good));
}

void TestRecordFile::resultsFileLayout()
{
    TRezult r = zeroRecord<TRezult>();
    r.Fam.assign(QStringLiteral("Иванов"));
    r.Name.assign(QStringLiteral("Иван"));
    r.Otch.assign(QStringLiteral("Иванович"));
    r.Procent = 100.0 / 3;
    r.DataTest = 46000.5;
    r.Vremya = 3907.0 / 86400;
    r.DanoOtvetov = 3;
    for (int p = 1; p <= 3; ++p) {
        r.otvet(p).NomerVoprosa = 10 + p;
        r.otvet(p).Otvet = p;
        r.otvet(p).Verno = p == 2;
    }
    writeResults(path("r.tst"), r);

    const QByteArray f = fileBytes(path("r.tst"));
    QCOMPARE(f.size(), 1088);
    QCOMPARE(f.left(7), QByteArray("\x06\xC8\xE2\xE0\xED\xEE\xE2"));
    QCOMPARE(f.mid(31, 5), QByteArray("\x04\xC8\xE2\xE0\xED"));
    QCOMPARE(quint8(f.at(62)), quint8(8));
    QCOMPARE(f.mid(93, 3), QByteArray(3, '\0'));
    double procent = 0;
    std::memcpy(&procent, f.constData() + 96, 8);
    QCOMPARE(procent, 100.0 / 3);
    QCOMPARE(f.mid(120, 4), QByteArray("\x03\x00\x00\x00", 4));
    // Entry 2: question 12, answer 2, right.
    QCOMPARE(f.mid(124 + 12, 12), QByteArray("\x0C\x00\x00\x00\x02\x00\x00\x00\x01\x00\x00\x00", 12));
    // Entries 4 to 80 and the closing alignment stay zero.
    QCOMPARE(f.mid(124 + 3 * 12), QByteArray(1088 - 124 - 36, '\0'));
}

QTEST_GUILESS_MAIN(TestRecordFile)
#include "tst_recordfile.moc"
