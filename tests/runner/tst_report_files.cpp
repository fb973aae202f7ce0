// The end writes the result record and the text report, and the report
// window tells what failed; neither file depends on the other, and neither
// replaces an earlier file.
#include "FileBytes.h"
#include "FileSizeLimit.h"
#include "MessageBox.h"
#include "Otchet.h"
#include "ProgramDir.h"
#include "Report.h"
#include "ReportFiles.h"
#include "TestFiles.h"

#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QDateTime At(QDate(2026, 12, 15), QTime(13, 5, 7));

TRezult attempt(int answers, const QString &fam = QStringLiteral("Иванов"))
{
    TRezult r = zeroRecord<TRezult>();
    r.Fam.assign(fam);
    r.Name.assign(QStringLiteral("Иван"));
    r.Otch.assign(QStringLiteral("Иванович"));
    r.DanoOtvetov = answers;
    for (int p = 1; p <= answers; ++p)
        r.otvet(p) = {p, 2, p % 2 == 1, {}};
    return r;
}

// What the attempt's keeper does at the end: the percentage, the record,
// the text report.
ReportFiles::Outcome endWith(TRezult &r, const QDateTime &now)
{
    r.Procent = Report::procent(r);
    ReportFiles::Outcome out;
    ReportFiles::writeRecord(r, rezultDir(), now, out);
    ReportFiles::writeTextReport(r, reportDir(), now, {}, out);
    return out;
}

} // namespace

class TestReportFiles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void eachFileFailsAlone_data();
    void eachFileFailsAlone();
    void sameNamesInTheSameSecond();
    void longNamesStillGiveAReport();
    void hiddenNameIsNotHidden();
    void bothFilesCarryOneMoment_data();
    void bothFilesCarryOneMoment();
    void reportsFolderTakesTheTextReport();

private:
    QStringList rezultFiles() const;
    QStringList reportFiles() const;
    QTemporaryDir m_dir;
};

void TestReportFiles::initTestCase()
{
    QLocale::setDefault(QLocale(QStringLiteral("ru_RU")));
}

void TestReportFiles::init()
{
    QVERIFY(m_dir.isValid());
    setProgramDirForTests(m_dir.path());
    makeProgramFolders(m_dir.path());
    MessageBox::setTestMode(true);
}

void TestReportFiles::cleanup()
{
    setProgramDirForTests(QString());
    QDir(m_dir.path()).removeRecursively();
    QDir().mkpath(m_dir.path());
}

QStringList TestReportFiles::rezultFiles() const
{
    return QDir(m_dir.filePath("Rezult")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

QStringList TestReportFiles::reportFiles() const
{
    return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
}

// A file-size limit between the two files' sizes fails the larger one only:
// the result record is 1088 bytes, a text report of 80 answers about 4 KB
// and one of a single answer about 200 bytes.
void TestReportFiles::eachFileFailsAlone_data()
{
    QTest::addColumn<int>("answers");
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("resultsWritten");
    QTest::addColumn<QString>("failure");

    QTest::newRow("text report fails") << 80 << 2000 << true
                                       << "Текстовый отчёт не записан в файл «";
    QTest::newRow("results file fails") << 1 << 1000 << false
                                        << "Результаты тестирования не записаны в файл «";
}

void TestReportFiles::eachFileFailsAlone()
{
    QFETCH(int, answers);
    QFETCH(int, limit);
    QFETCH(bool, resultsWritten);
    QFETCH(QString, failure);

    TRezult r = attempt(answers);
    ReportFiles::Outcome files;
    {
        FileSizeLimit cap(limit);
        QVERIFY(cap.isSet());
        files = endWith(r, At);
    }
    TFormOtchet report(r, nullptr, files);
    report.show();
    // The window is filled and the percentage computed whatever failed.
    QCOMPARE(report.ListBoxResult->count(), answers);
    QCOMPARE(r.Procent, 100.0 * ((answers + 1) / 2) / answers);

    const QStringList shown = MessageBox::takeShownTexts();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().startsWith(failure) && shown.first().contains("I/O error 27."),
             qPrintable(shown.first()));

    if (resultsWritten) {
        QCOMPARE(rezultFiles(), QStringList{"Иванов_13-05-07.tst"});
        QCOMPARE(fileBytes(report.resultsPath()), bytesOf(r));
        QVERIFY(report.textReportPath().isEmpty());
        QCOMPARE(reportFiles(), QStringList{});
    } else {
        QCOMPARE(rezultFiles(), QStringList{}); // no empty or cut file
        QVERIFY(report.resultsPath().isEmpty());
        QCOMPARE(reportFiles(), QStringList{"Rezult_Иванов_Иван_Иванович_13-05-07.txt"});
        const QByteArray text = fileBytes(report.textReportPath());
        QVERIFY(text.endsWith(Cp1251::encode(QStringLiteral("(%%) = 100,00 %\r\n"))));
    }
}

// Two students with the same three names end in the same second (or at the
// same time on another day): both attempts are kept, each whole.
void TestReportFiles::sameNamesInTheSameSecond()
{
    TRezult first = attempt(3);
    TRezult second = attempt(2);
    for (TRezult *r : {&first, &second}) {
        TFormOtchet report(*r, nullptr, endWith(*r, At));
        report.show();
    }
    QVERIFY(MessageBox::takeShown().isEmpty());
    QCOMPARE(rezultFiles(), (QStringList{"Иванов_13-05-07.tst", "Иванов_13-05-07_2.tst"}));
    QCOMPARE(fileBytes(m_dir.filePath("Rezult/Иванов_13-05-07.tst")), bytesOf(first));
    QCOMPARE(fileBytes(m_dir.filePath("Rezult/Иванов_13-05-07_2.tst")), bytesOf(second));
    QCOMPARE(reportFiles(), (QStringList{"Rezult_Иванов_Иван_Иванович_13-05-07.txt",
                                         "Rezult_Иванов_Иван_Иванович_13-05-07_2.txt"}));
    QVERIFY(fileBytes(m_dir.filePath("Rezult_Иванов_Иван_Иванович_13-05-07.txt"))
                .endsWith(Cp1251::encode(QStringLiteral("(%%) = 66,67 %\r\n"))));
    QVERIFY(fileBytes(m_dir.filePath("Rezult_Иванов_Иван_Иванович_13-05-07_2.txt"))
                .endsWith(Cp1251::encode(QStringLiteral("(%%) = 50,00 %\r\n"))));
}

void TestReportFiles::longNamesStillGiveAReport()
{
    TRezult r = attempt(1);
    const QString thirty = QStringLiteral("№").repeated(30);
    r.Fam.assign(thirty);
    r.Name.assign(thirty);
    r.Otch.assign(thirty);
    TFormOtchet report(r, nullptr, endWith(r, At));
    report.show();
    QVERIFY(MessageBox::takeShown().isEmpty());
    QCOMPARE(reportFiles().size(), 1);
    QVERIFY(QFile::encodeName(reportFiles().first()).size() <= 255);
    // The text inside keeps the names whole.
    QVERIFY(Cp1251::decode(fileBytes(report.textReportPath()))
                .contains(QStringLiteral("Тест прошел: ") + thirty + ", " + thirty + ", " + thirty));
}

void TestReportFiles::hiddenNameIsNotHidden()
{
    TRezult r = attempt(1, QStringLiteral("..x"));
    TFormOtchet report(r, nullptr, endWith(r, At));
    report.show();
    QCOMPARE(rezultFiles(), QStringList{"-.x_13-05-07.tst"});
    // The record keeps the surname as typed.
    QCOMPARE(fileBytes(report.resultsPath()).left(4), QByteArray("\x03..x"));
}

// Both files carry the moment of the end, and a results file refused first
// leaves the text report whole.
void TestReportFiles::bothFilesCarryOneMoment_data()
{
    QTest::addColumn<bool>("rezultThere");
    QTest::newRow("results written") << true;
    QTest::newRow("results file refused first") << false;
}

void TestReportFiles::bothFilesCarryOneMoment()
{
    QFETCH(bool, rezultThere);
    if (!rezultThere)
        QVERIFY(QDir(m_dir.filePath("Rezult")).removeRecursively());

    TRezult r = attempt(2);
    TFormOtchet report(r, nullptr, endWith(r, At));
    report.show();

    QCOMPARE(MessageBox::takeShownTexts().size(), rezultThere ? 0 : 1);
    if (rezultThere)
        QCOMPARE(rezultFiles(), QStringList{"Иванов_13-05-07.tst"});
    QCOMPARE(reportFiles(), QStringList{"Rezult_Иванов_Иван_Иванович_13-05-07.txt"});
    QVERIFY(Cp1251::decode(fileBytes(report.textReportPath()))
                .startsWith(Report::dateLine(At) + QStringLiteral("\r\n")));
}

// An installed program folder has a folder of its own for the text reports
// (often a link to where students may write): the report goes there, the
// results file to Rezult as always, and nothing beside the programs.
void TestReportFiles::reportsFolderTakesTheTextReport()
{
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    QVERIFY(QFile::link(elsewhere.path(), m_dir.filePath("Otchety")));
    TRezult r = attempt(2);
    TFormOtchet report(r, nullptr, endWith(r, At));
    report.show();
    QVERIFY(MessageBox::takeShown().isEmpty());
    QCOMPARE(rezultFiles(), QStringList{"Иванов_13-05-07.tst"});
    QCOMPARE(reportFiles(), QStringList{});
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"Rezult_Иванов_Иван_Иванович_13-05-07.txt"});
    QCOMPARE(report.textReportPath(),
             m_dir.filePath("Otchety/Rezult_Иванов_Иван_Иванович_13-05-07.txt"));
}

QTEST_MAIN(TestReportFiles)
#include "tst_report_files.moc"
