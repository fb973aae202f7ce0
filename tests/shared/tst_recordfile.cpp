#include "BusyTest.h"
#include "FileBytes.h"
#include "FileSizeLimit.h"
#include "FileNames.h"
#include "RecordFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <csignal>
#include <optional>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

TTest markedTest(std::uint8_t mark)
{
    TTest t = zeroRecord<TTest>();
    std::memset(&t, mark, sizeof t);
    return t;
}

QStringList everyEntry(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
}

// The name a writer on this computer gives a result where no atomic way to
// take a name exists: the usual name, the computer and six random characters.
QRegularExpression ownNamePattern(const QString &usual, const QString &extension)
{
    const QString host = safeFileNamePart(QSysInfo::machineHostName()).left(15);
    return QRegularExpression(QStringLiteral("^%1_%2-[0-9a-z]{6}%3$")
                                  .arg(QRegularExpression::escape(usual),
                                       QRegularExpression::escape(host),
                                       QRegularExpression::escape(extension)));
}

// Open descriptors of this process on temporary files, seen as they are removed.
int openTempFiles = -1;
void countOpenTempFiles(WriteStep step)
{
    if (step != WriteStep::Removing)
        return;
    openTempFiles = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo &fd : fds.entryInfoList(QDir::System | QDir::NoDotAndDotDot))
        if (fd.symLinkTarget().contains(QLatin1String("/.lab-")))
            ++openTempFiles;
}

// The system's binary form of a POSIX ACL (as setfacl writes it): a version,
// then entries of a tag, the rights and an id, sorted by tag.
QByteArray posixAcl(std::initializer_list<std::array<std::uint32_t, 3>> entries)
{
    QByteArray acl;
    const auto put = [&](auto value) { acl.append(reinterpret_cast<const char *>(&value), sizeof value); };
    put(std::uint32_t(2));
    for (const auto &[tag, perm, id] : entries) {
        put(std::uint16_t(tag));
        put(std::uint16_t(perm));
        put(std::uint32_t(id));
    }
    return acl;
}

} // namespace

class TestRecordFile : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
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
    void folderRefusingTheTemporaryFile_data();
    void folderRefusingTheTemporaryFile();
    void resultsFileLayout();
    void newFileNeverReplacesAnother_data();
    void newFileNeverReplacesAnother();
    void thirtyWritersOfOneNameAtOnce_data();
    void thirtyWritersOfOneNameAtOnce();
    void withoutAtomicNamingNothingIsReplaced_data();
    void withoutAtomicNamingNothingIsReplaced();
    void killedWriterLeavesWholeOrNothing_data();
    void killedWriterLeavesWholeOrNothing();
    void temporaryFileIsClosedBeforeItIsRemoved_data();
    void temporaryFileIsClosedBeforeItIsRemoved();
    void writeCutShortLeavesNothingUnderTheName();
    void replacedPieceByPiece_data();
    void replacedPieceByPiece();
    void fileSizeLimitKillsNoProgram_data();
    void fileSizeLimitKillsNoProgram();
    void replacedFileKeepsItsPermissions();
    void newFileTakesTheFolderDefaultAcl_data();
    void newFileTakesTheFolderDefaultAcl();
    void savingThroughALink_data();
    void savingThroughALink();

private:
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }
};

void TestRecordFile::init()
{
    QVERIFY(m_dir.isValid());
}

// Every test starts from an empty folder.
void TestRecordFile::cleanup()
{
    RecordFileTesting::setAtomicNaming(true);
    RecordFileTesting::setStepHook(nullptr);
    QDir(m_dir.path()).removeRecursively();
    QDir().mkpath(m_dir.path());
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
    // Neither blocks the program nor reads as a test of zero bytes.
    QTest::newRow("a named pipe") << "pipe.tst" << "I/O error 22";
    QTest::newRow("a device") << "/dev/zero" << "I/O error 22";
}

void TestRecordFile::readFailures()
{
    QFETCH(QString, name);
    QFETCH(QString, message);

    writeBytes(path("plain"), "x");
    QVERIFY(QDir(m_dir.path()).mkpath("folder.tst"));
    QFile::link(path("loop.tst"), path("loop.tst"));
    QCOMPARE(::mkfifo(QFile::encodeName(path("pipe.tst")).constData(), 0644), 0);

    TTest inUse = busyTest(5, 3);
    const QByteArray before = bytesOf(inUse);
    try {
        readTest(name.startsWith('/') ? name : path(name), inUse);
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

// A teacher's share where files may be changed but none created: the write
// needs its temporary file and says so in words, and the old test stays whole.
// The writer runs under another user, since root is refused nothing.
// A folder with the sticky bit (1777) takes new files, but no user may replace
// another user's file there: the folder refuses, and the message says so.
void TestRecordFile::folderRefusingTheTemporaryFile_data()
{
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<bool>("folderWritable");
    QTest::addColumn<QString>("refusal");
    const QString owned = QStringLiteral("файл может заменить только тот, кто его создал");
    QTest::newRow("folder refuses new files") << 0755 << 0666 << false << "нельзя создавать файлы";
    QTest::newRow("folder takes new files") << 0777 << 0666 << true << "";
    // Whatever the file's mode, the sticky folder is what refuses.
    QTest::newRow("sticky, file writable by all") << 01777 << 0666 << false << owned;
    QTest::newRow("sticky, the usual 0644") << 01777 << 0644 << false << owned;
    QTest::newRow("sticky, file read-only") << 01777 << 0444 << false << owned;
}

void TestRecordFile::folderRefusingTheTemporaryFile()
{
    QFETCH(int, folderMode);
    QFETCH(int, fileMode);
    QFETCH(bool, folderWritable);
    QFETCH(QString, refusal);
    if (::geteuid() != 0)
        QSKIP("changing to another user needs root (CI runs as root)");

    QTemporaryDir share;
    QVERIFY(share.isValid());
    const QString probe = share.filePath("probe");
    QVERIFY(QFile::copy(LAB_WRITE_PROBE, probe));
    const QString folder = share.filePath("Тесты");
    QVERIFY(QDir().mkpath(folder));
    const QString test = folder + "/Физика.tst";
    writeBytes(test, "old test");
    QCOMPARE(::chmod(QFile::encodeName(share.path()).constData(), 0755), 0);
    QCOMPARE(::chmod(QFile::encodeName(probe).constData(), 0755), 0);
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), mode_t(folderMode)), 0);
    QCOMPARE(::chmod(QFile::encodeName(test).constData(), mode_t(fileMode)), 0);

    QProcess writer;
    writer.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", probe, "test",
                             test, "7"});
    QVERIFY(writer.waitForFinished(60000));
    const QString said = QString::fromUtf8(writer.readAllStandardOutput()).trimmed();
    if (folderWritable) {
        QCOMPARE(writer.exitCode(), 0);
        QCOMPARE(fileBytes(test), QByteArray(sizeof(TTest), '\x07'));
    } else {
        QCOMPARE(writer.exitCode(), 1);
        QVERIFY2(said.startsWith("Файл «Физика.tst» не сохранён: в папке «" + folder + "» " + refusal),
                 qPrintable(said));
        QVERIFY(said.contains("Прежний файл остался без изменений"));
        QCOMPARE(fileBytes(test), QByteArray("old test"));
    }
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"Физика.tst"});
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

void TestRecordFile::newFileNeverReplacesAnother_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("written");

    QTest::newRow("results file")
        << "Иванов_13-05-07.tst"
        << QStringList{"Иванов_13-05-07.tst", "Иванов_13-05-07_2.tst", "Иванов_13-05-07_3.tst"};
    QTest::newRow("dots in the name")
        << "Д.Артаньян_13.05.07.txt"
        << QStringList{"Д.Артаньян_13.05.07.txt", "Д.Артаньян_13.05.07_2.txt",
                       "Д.Артаньян_13.05.07_3.txt"};
    QTest::newRow("no extension") << "отчёт" << QStringList{"отчёт", "отчёт_2", "отчёт_3"};
}

void TestRecordFile::newFileNeverReplacesAnother()
{
    QFETCH(QString, name);
    QFETCH(QStringList, written);

    // A folder whose name has a dot must not take the number.
    QVERIFY(QDir(m_dir.path()).mkpath("Rezult.old"));
    const QString folder = m_dir.filePath("Rezult.old");
    // Something already lies under the second name: it is skipped, not replaced.
    QVERIFY(QDir(folder).mkpath(written.at(1)));
    QStringList got;
    for (int i = 0; i < 2; ++i)
        got << QFileInfo(writeNewFile(folder + '/' + name, QByteArray(10 + i, 'a' + i))).fileName();
    QCOMPARE(got, (QStringList{written.at(0), written.at(2)}));
    QCOMPARE(fileBytes(folder + '/' + written.at(0)), QByteArray(10, 'a'));
    QCOMPARE(fileBytes(folder + '/' + written.at(2)), QByteArray(11, 'b'));
    QVERIFY(QFileInfo(folder + '/' + written.at(1)).isDir());
    // Nothing else is left behind, not even a temporary file.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 3);
}

// A class ending at the time limit on a shared folder: thirty runners write a
// result of the same surname in the same second. Every one of them is kept,
// also on a folder where a name cannot be taken atomically.
void TestRecordFile::thirtyWritersOfOneNameAtOnce_data()
{
    QTest::addColumn<bool>("atomicNaming");
    QTest::newRow("link or no-replace rename") << true;
    QTest::newRow("neither (SMB through FUSE)") << false;
}

void TestRecordFile::thirtyWritersOfOneNameAtOnce()
{
    QFETCH(bool, atomicNaming);
    QVERIFY(QDir(m_dir.path()).mkpath("Rezult"));
    constexpr int Writers = 30;
    const QString startAt = QString::number(QDateTime::currentMSecsSinceEpoch() + 1500);
    std::vector<std::unique_ptr<QProcess>> writers;
    for (int i = 0; i < Writers; ++i) {
        QStringList args{"--start-at", startAt};
        if (!atomicNaming)
            args << "--no-atomic-naming";
        writers.push_back(std::make_unique<QProcess>());
        writers.back()->start(LAB_WRITE_PROBE,
                              args + QStringList{"results", m_dir.path(), "Иванов", QString::number(i)});
    }
    QSet<QString> paths;
    for (auto &w : writers) {
        QVERIFY(w->waitForFinished(60000));
        QCOMPARE(w->exitCode(), 0);
        paths.insert(QString::fromUtf8(w->readAllStandardOutput()).trimmed());
    }
    QCOMPARE(paths.size(), Writers);

    const QDir rezult(m_dir.filePath("Rezult"));
    const QStringList files = rezult.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QCOMPARE(files.size(), Writers);
    QSet<int> markers;
    const QRegularExpression numberedName("^Иванов_12-00-00_([2-9]|[12][0-9]|30)\\.tst$");
    const QRegularExpression ownName = ownNamePattern("Иванов_12-00-00", ".tst");
    for (const QString &f : files) {
        QVERIFY2(atomicNaming ? f == "Иванов_12-00-00.tst" || numberedName.match(f).hasMatch()
                              : ownName.match(f).hasMatch(),
                 qPrintable(f));
        QVERIFY(paths.contains(rezult.filePath(f)));
        const QByteArray bytes = fileBytes(rezult.filePath(f));
        QCOMPARE(bytes.size(), 1088);
        TRezult r;
        std::memcpy(&r, bytes.constData(), sizeof r);
        QCOMPARE(r.Fam.text(), QStringLiteral("Иванов"));
        markers.insert(int(r.Procent));
    }
    QCOMPARE(markers.size(), Writers);
}

// Where no atomic way to take a name exists, the record gets a name of its own
// and whatever lies under the usual names stays as it was; a long name still fits.
void TestRecordFile::withoutAtomicNamingNothingIsReplaced_data()
{
    QTest::addColumn<QString>("usual");
    QTest::addColumn<QString>("extension");

    QTest::newRow("results file") << "Иванов_13-05-07" << ".tst";
    QTest::newRow("no extension") << "отчёт" << "";
    QTest::newRow("longest name") << QString(121, QChar(0x44F)) + "_1" << ".txt";
}

void TestRecordFile::withoutAtomicNamingNothingIsReplaced()
{
    QFETCH(QString, usual);
    QFETCH(QString, extension);

    const QString name = usual + extension;
    QVERIFY(QFile::encodeName(name).size() <= MaxFileNameBytes - NumberRoom);
    writeBytes(path(name), "someone else's");
    RecordFileTesting::setAtomicNaming(false);
    const QStringList written{QFileInfo(writeNewFile(path(name), "first")).fileName(),
                              QFileInfo(writeNewFile(path(name), "second")).fileName()};

    // A name at the longest gives up its own end for the computer's part.
    const bool longest = QFile::encodeName(name).size() > MaxFileNameBytes - 8 - 15;
    const QRegularExpression cut("-[0-9a-z]{6}" + QRegularExpression::escape(extension) + "$");
    for (const QString &w : written) {
        QVERIFY2(longest ? w.startsWith(usual.left(100)) && cut.match(w).hasMatch()
                         : ownNamePattern(usual, extension).match(w).hasMatch(),
                 qPrintable(w));
        QVERIFY(QFile::encodeName(w).size() <= MaxFileNameBytes);
    }
    QVERIFY(written.at(0) != written.at(1));
    QCOMPARE(fileBytes(path(name)), QByteArray("someone else's"));
    QCOMPARE(fileBytes(path(written.at(0))), QByteArray("first"));
    QCOMPARE(fileBytes(path(written.at(1))), QByteArray("second"));
    QCOMPARE(everyEntry(m_dir.path()).size(), 3);
}

// A runner killed at any step of its write (switched off, frozen and reset):
// the results already under final names stay whole and are not replaced, and
// its own record is whole under a final name or lies whole in its hidden
// temporary file, never empty or cut under a final name.
void TestRecordFile::killedWriterLeavesWholeOrNothing_data()
{
    QTest::addColumn<bool>("atomicNaming");
    QTest::addColumn<QString>("step");

    for (const bool atomic : {true, false})
        for (const char *step : {"created", "written", "naming"})
            QTest::addRow("%s, killed when %s", atomic ? "atomic naming" : "no atomic naming", step)
                << atomic << QString::fromLatin1(step);
}

void TestRecordFile::killedWriterLeavesWholeOrNothing()
{
    QFETCH(bool, atomicNaming);
    QFETCH(QString, step);

    const QString rezult = m_dir.filePath("Rezult");
    QVERIFY(QDir().mkpath(rezult));
    TRezult other = zeroRecord<TRezult>();
    other.Fam.assign(QStringLiteral("Петров"));
    writeBytes(rezult + "/Иванов_12-00-00.tst", bytesOf(other));

    QStringList args{"--die-at", step};
    if (!atomicNaming)
        args << "--no-atomic-naming";
    QProcess writer;
    writer.start(LAB_WRITE_PROBE, args + QStringList{"results", m_dir.path(), "Иванов", "42"});
    QVERIFY(writer.waitForFinished(60000));
    QCOMPARE(writer.exitStatus(), QProcess::CrashExit);

    const QStringList left = everyEntry(rezult);
    QCOMPARE(fileBytes(rezult + "/Иванов_12-00-00.tst"), bytesOf(other));
    QVERIFY(left.size() <= 2);
    for (const QString &f : left) {
        if (f == "Иванов_12-00-00.tst")
            continue;
        QVERIFY2(f.startsWith(".lab-"), qPrintable(f));
        const QByteArray bytes = fileBytes(rezult + '/' + f);
        if (step != "created") {
            QCOMPARE(bytes.size(), 1088);
            TRezult r;
            std::memcpy(&r, bytes.constData(), sizeof r);
            QCOMPARE(r.Procent, 42.0);
        }
    }
}

// An SMB server refuses to remove a file that is still open: a write that
// fails closes its temporary file before removing it.
void TestRecordFile::temporaryFileIsClosedBeforeItIsRemoved_data()
{
    QTest::addColumn<bool>("newFile");
    QTest::newRow("results file") << true;
    QTest::newRow("test replaced") << false;
}

void TestRecordFile::temporaryFileIsClosedBeforeItIsRemoved()
{
    QFETCH(bool, newFile);
    openTempFiles = -1;
    RecordFileTesting::setStepHook(&countOpenTempFiles);
    {
        FileSizeLimit limit(1024);
        QVERIFY(limit.isSet());
        try {
            if (newFile)
                writeResults(path("Иванов_13-05-07.tst"), zeroRecord<TRezult>());
            else
                writeTest(path("t.tst"), markedTest(1));
            QFAIL("the write did not fail");
        } catch (const FileError &e) {
            QCOMPARE(e.boxText(), QStringLiteral("I/O error 27."));
        }
    }
    QCOMPARE(openTempFiles, 0);
    QVERIFY(everyEntry(m_dir.path()).isEmpty());
}

// A full disk or a file-size limit: the write fails with the error box's text
// and leaves no empty or cut file under the final name, and the earlier test
// file keeps its bytes.
void TestRecordFile::writeCutShortLeavesNothingUnderTheName()
{
    QVERIFY(QDir(m_dir.path()).mkpath("Rezult"));
    const QString folder = m_dir.filePath("Rezult");
    const TTest old = busyTest(5, 3);
    writeTest(path("old.tst"), old);
    {
        FileSizeLimit limit(1024);
        QVERIFY(limit.isSet());
        try {
            writeResults(folder + "/Иванов_13-05-07.tst", zeroRecord<TRezult>());
            QFAIL("a cut results file was reported as written");
        } catch (const FileError &e) {
            QCOMPARE(e.boxText(), QStringLiteral("I/O error 27."));
        }
        try {
            writeTest(path("old.tst"), markedTest(7));
            QFAIL("a cut test file was reported as written");
        } catch (const FileError &e) {
            QCOMPARE(e.boxText(), QStringLiteral("I/O error 27."));
        }
    }
    QVERIFY(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    QCOMPARE(fileBytes(path("old.tst")), bytesOf(old));
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.tst"});
}

// A file written piece by piece takes its name whole or not at all: a producer
// that fails, or a disk that takes only part of it, leaves the earlier file.
void TestRecordFile::replacedPieceByPiece_data()
{
    QTest::addColumn<int>("pieces");
    QTest::addColumn<int>("failAfter"); // the producer throws after so many pieces; -1 never
    QTest::addColumn<qint64>("sizeLimit"); // 0 for none
    QTest::addColumn<QString>("error");

    QTest::newRow("all pieces, in order") << 5 << -1 << qint64(0) << QString();
    QTest::newRow("no piece at all") << 0 << -1 << qint64(0) << QString();
    QTest::newRow("producer fails midway") << 5 << 2 << qint64(0) << QStringLiteral("producer");
    QTest::newRow("disk takes part of it") << 5 << -1 << qint64(1024) << QStringLiteral("I/O error 27.");
}

void TestRecordFile::replacedPieceByPiece()
{
    QFETCH(int, pieces);
    QFETCH(int, failAfter);
    QFETCH(qint64, sizeLimit);
    QFETCH(QString, error);
    const QByteArray earlier("earlier export");
    replaceFile(path("out.csv"), earlier);
    QByteArray whole;
    for (int p = 0; p < pieces; ++p)
        whole += QByteArray(400, char('a' + p));
    QString caught;
    {
        std::optional<FileSizeLimit> limit;
        if (sizeLimit > 0) {
            limit.emplace(rlim_t(sizeLimit));
            QVERIFY(limit->isSet());
        }
        try {
            replaceFileWith(path("out.csv"), [&](const ByteSink &sink) {
                for (int p = 0; p < pieces; ++p) {
                    if (p == failAfter)
                        throw std::runtime_error("producer");
                    sink(QByteArrayView(whole).sliced(p * 400, 400));
                }
            });
        } catch (const FileError &e) {
            caught = e.boxText();
        } catch (const std::runtime_error &e) {
            caught = QString::fromLatin1(e.what());
        }
    }
    QCOMPARE(caught, error);
    QCOMPARE(fileBytes(path("out.csv")), error.isEmpty() ? whole : earlier);
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.csv"});
}

// A file-size limit (`ulimit -f`) under the signal dispositions a user's shell
// leaves: the system sends SIGXFSZ, which would kill the program mid-write.
// Every program ignores it, so the write fails with its message instead. The
// first row shows that the limit does kill a program that does not.
void TestRecordFile::fileSizeLimitKillsNoProgram_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("says");

    QTest::newRow("a program that does not ignore it")
        << "/bin/sh" << QStringList{"-c", "exec head -c 4096 /dev/zero > big"} << -1 << "";
    QTest::newRow("the write probe, as the runner")
        << LAB_WRITE_PROBE << QStringList{"results", ".", "Иванов", "1"} << 1 << "I/O error 27.";
    QTest::newRow("Kelmis --convert")
        << LAB_KELMIS << QStringList{"--convert", "q.gift", "out.tst", "--minutes", "5"} << 2
        << "out.tst";
    QTest::newRow("Itogi --xlsx")
        << LAB_ITOGI << QStringList{"--csv", "out.csv", "--xlsx", "out.xlsx", "--tests", "Tests", "Rezult"}
        << 1 << "out.xlsx";
}

void TestRecordFile::fileSizeLimitKillsNoProgram()
{
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, says);

    QVERIFY(QDir(m_dir.path()).mkpath("Rezult"));
    QVERIFY(QDir(m_dir.path()).mkpath("Tests"));
    writeBytes(path("q.gift"), "Единица силы тока? {=ампер ~вольт ~ом}\n");

    QProcess child;
    child.setWorkingDirectory(m_dir.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", m_dir.path()); // Itogi's remembered settings stay in the test's folder
    child.setProcessEnvironment(env);
    child.setChildProcessModifier([] {
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{1024, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    child.start(program, args);
    QVERIFY(child.waitForFinished(60000));
    const QString said = QString::fromUtf8(child.readAllStandardOutput() + child.readAllStandardError());
    if (exitCode < 0) {
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        return;
    }
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), exitCode);
    QVERIFY2(said.contains(says), qPrintable(said));
}

// A test reached through a symbolic link is saved into the file the link
// points to, and the link stays; a hard link is a name of its own and keeps
// the old test, since the test is replaced by a new file.
void TestRecordFile::savingThroughALink_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("symbolic");

    QTest::newRow("symbolic link") << "link.tst" << true;
    QTest::newRow("relative link from another folder") << "Tests/link.tst" << true;
    QTest::newRow("link to a link") << "chain.tst" << true;
    QTest::newRow("hard link") << "hard.tst" << false;
}

void TestRecordFile::savingThroughALink()
{
    QFETCH(QString, link);
    QFETCH(bool, symbolic);

    QVERIFY(QDir(m_dir.path()).mkpath("shared"));
    QVERIFY(QDir(m_dir.path()).mkpath("Tests"));
    const QString target = path("shared/Физика.tst");
    writeTest(target, markedTest(1));
    QCOMPARE(::symlink("shared/Физика.tst", QFile::encodeName(path("link.tst")).constData()), 0);
    QCOMPARE(::symlink("../shared/Физика.tst", QFile::encodeName(path("Tests/link.tst")).constData()), 0);
    QCOMPARE(::symlink("link.tst", QFile::encodeName(path("chain.tst")).constData()), 0);
    QCOMPARE(::link(QFile::encodeName(target).constData(), QFile::encodeName(path("hard.tst")).constData()), 0);

    writeTest(path(link), markedTest(2));

    QCOMPARE(fileBytes(path(link)), bytesOf(markedTest(2)));
    QCOMPARE(fileBytes(target), bytesOf(markedTest(symbolic ? 2 : 1)));
    if (symbolic)
        QVERIFY(QFileInfo(path(link)).isSymLink());
    QCOMPARE(everyEntry(path("shared")), QStringList{"Физика.tst"});
    QCOMPARE(everyEntry(path("Tests")), QStringList{"link.tst"});
}

// The file is replaced by a new one: it keeps the rights the teacher gave it,
// and a new file gets the usual rights, not those of a private temporary file.
void TestRecordFile::replacedFileKeepsItsPermissions()
{
    writeTest(path("shared.tst"), busyTest(5, 3));
    QCOMPARE(::chmod(QFile::encodeName(path("shared.tst")).constData(), 0664), 0);
    writeTest(path("shared.tst"), markedTest(3));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(path("shared.tst")).constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, mode_t(0664));

    const mode_t mask = ::umask(022);
    const QString fresh = writeNewFile(path("new.txt"), "x");
    ::umask(mask);
    QCOMPARE(::stat(QFile::encodeName(fresh).constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, mode_t(0644));
}

// A folder of tests with a default ACL (the package gives Tests/ one) gives a
// new test its rights: the teachers' group reads and writes it, the exam group
// reads it, others nothing, whatever the teacher's umask. A test saved over
// keeps its own mode and the folder's entries.
void TestRecordFile::newFileTakesTheFolderDefaultAcl_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("a new test") << "writeTest";
    QTest::newRow("a test saved over") << "writeTest again";
    QTest::newRow("a new results file") << "writeNewFile";
    QTest::newRow("a file under its own name") << "createFileAs";
}

void TestRecordFile::newFileTakesTheFolderDefaultAcl()
{
    QFETCH(QString, how);
    constexpr std::uint32_t Undefined = 0xffffffffu, ExamGroup = 54321;
    enum : std::uint32_t { UserObj = 1, GroupObj = 4, Group = 8, Mask = 0x10, Other = 0x20 };
    const QByteArray defaults = posixAcl({{UserObj, 7, Undefined}, {GroupObj, 7, Undefined},
                                          {Group, 5, ExamGroup}, {Mask, 7, Undefined},
                                          {Other, 0, Undefined}});
    QVERIFY(QDir(m_dir.path()).mkpath("Tests"));
    const QByteArray folder = QFile::encodeName(path("Tests"));
    QVERIFY2(::setxattr(folder.constData(), "system.posix_acl_default", defaults.constData(),
                        std::size_t(defaults.size()), 0) == 0,
             "the temporary folder's file system keeps no POSIX ACLs");

    const mode_t mask = ::umask(022);
    QString file = path("Tests/Физика.tst");
    if (how.startsWith("writeTest")) {
        writeTest(file, busyTest(5, 3));
        if (how == "writeTest again")
            writeTest(file, markedTest(4));
    } else if (how == "writeNewFile") {
        file = writeNewFile(file, "x");
    } else {
        QVERIFY(createFileAs(file, "x"));
    }
    ::umask(mask);

    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, mode_t(0660));
    // The exam group's entry is there, limited to reading by the mask (rw).
    char acl[256];
    const ssize_t size = ::getxattr(QFile::encodeName(file).constData(), "system.posix_acl_access",
                                    acl, sizeof acl);
    QVERIFY(size > 0);
    QCOMPARE(QByteArray(acl, int(size)),
             posixAcl({{UserObj, 6, Undefined}, {GroupObj, 7, Undefined}, {Group, 5, ExamGroup},
                       {Mask, 6, Undefined}, {Other, 0, Undefined}}));
    QCOMPARE(everyEntry(path("Tests")), QStringList{QFileInfo(file).fileName()});
}

QTEST_GUILESS_MAIN(TestRecordFile)
#include "tst_recordfile.moc"
