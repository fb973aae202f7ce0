// A lab's folder as it comes back from a lesson: a few dozen results of three
// tests, copies, damaged files, a text report and a test file. The window and
// the command line must show the same attempts, tests, marks and notes, and
// every file skipped with its reason.

#include "CsvExport.h"
#include "FileDialog.h"
#include "Headless.h"
#include "ItogiProcess.h"
#include "JournalFilter.h"
#include "JournalModel.h"
#include "JournalSettings.h"
#include "MessageBox.h"
#include "Printing.h"
#include "ProgramDir.h"
#include "SkippedModel.h"
#include "Ticker.h"
#include "WindowFixture.h"

#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace journal;

namespace {

// The rows of a CSV as RFC 4180 reads them.
QList<QStringList> parseCsv(const QString &text)
{
    // A row is stored only when its CRLF is met, so text after the last line break is dropped.
    // Inside quotes a doubled quote yields one, and semicolons or line breaks stay in the field:
    // "a;""b""" gives a;"b". The separator is a semicolon, and a lone CR or LF outside quotes is
    // kept as ordinary text.
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(';')) {
            row.append(field);
            field.clear();
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) {
            row.append(field);
            rows.append(row);
            row.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    return rows;
}

// Химия and Физика share questions 1 and 2; Биология has its own.
TTest chem() { return testRecord(QStringLiteral("Химия"), 6, {1, 2, 3, 4, 1, 2}, 4); }
TTest phys() { return testRecord(QStringLiteral("Физика"), 6, {1, 2, 4, 4, 3, 2}, 4); }
TTest bio()
{
    TTest t = testRecord(QStringLiteral("Биология"), 5, {2, 2, 2, 2, 2}, 5);
    // New wording for each question, Клетка 1 to Клетка 5, keeps the attempts at this test from
    // also fitting the other two.
    for (int n = 1; n <= 5; ++n)
        t.vopros(n).Vopros.assign(QStringLiteral("Клетка %1").arg(n));
    return t;
}

} // namespace

// The lesson is written once, before the test runs, and the writing itself fills m_damaged and
// m_distinct, which serve as the expected values for both the window and the command line.
class TestJournalIntegration : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void windowAndCommandLineAgree();

private:
    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    void writeLesson();

    // Holds prog, config and out, and is removed together with the test object.
    QTemporaryDir m_dir;
    // Full paths, sorted after writing, because the test compares the order of the skipped files
    // too.
    QStringList m_damaged; // the files that must be skipped
    // Attempts written, without their copies: 36 after writeLesson.
    int m_distinct = 0;
};

void TestJournalIntegration::initTestCase()
{
    QLocale::setDefault(QLocale(QStringLiteral("ru_RU")));
    QStandardPaths::setTestModeEnabled(true);
    Ticker::setManualForTests(true);
    JournalWindow::setReadChangesEveryForTests(0); // each change read at once
    MessageBox::setTestMode(true);
    FileDialog::setTestMode(true);
    Printing::setTestMode(true);
    QVERIFY(m_dir.isValid());
    makeProgramFolders(path("prog"));
    setProgramDirForTests(path("prog"));
    // The window and the command line share the user's settings of the program.
    JournalSettings::setFileForTests(path("config/LabTesting/Itogi.ini"));
    writeLesson();
}

// The fixed seed gives the same folder on each run. The draws are taken in sequence, so one added
// or removed changes the questions and marks of later attempts and the noise file.
void TestJournalIntegration::writeLesson()
{
    writeRecord(path("prog/Tests/chem.tst"), chem());
    writeRecord(path("prog/Tests/phys.tst"), phys());
    writeRecord(path("prog/Tests/bio.tst"), bio());
    QRandomGenerator random(7031);
    const QList<TTest> tests{chem(), phys(), bio()};
    // The index picks the test in turn, twelve attempts each. It also serves as the minute of the
    // finishing time, so it has to stay below 60.
    for (int i = 0; i < 36; ++i) {
        const TTest &t = tests.at(i % 3);
        QList<int> questions;
        // Draws different question numbers from 1 to VsegoVopros and repeats on a duplicate. Kol
        // must not exceed VsegoVopros, or the loop would never end.
        while (questions.size() < t.Kol) {
            const int q = 1 + int(random.bounded(int(t.VsegoVopros)));
            if (!questions.contains(q))
                questions.append(q);
        }
        // True for 1, 10, 19 and 28, which are all Физика since 9 is a multiple of 3. Either test
        // fits these four, so one can be settled while others stay open.
        if (i % 9 == 1)
            questions = {2, 1}; // only the questions Химия and Физика share
        // One flag for each question, in the same order; about two in three are right.
        QList<bool> right;
        for (int k = 0; k < questions.size(); ++k)
            right.append(random.bounded(3) != 0);
        TRezult r = resultRecord(QStringLiteral("Ученик%1").arg(i, 2, 10, QLatin1Char('0')), answersTo(t, questions, right),
                                 QDateTime(QDate(2024, 3, 5 + i % 4), QTime(9 + i % 6, i, 30)),
                                 durationValue(0, 5 + i % 20, i), QStringLiteral("Имя%1").arg(i % 5),
                                 QStringLiteral("Отчество"));
        // Attempts 5, 16 and 27 carry a percentage that disagrees with their answers, which the
        // note must report.
        if (i % 11 == 5)
            r.Procent += 10; // changed by hand
        // Attempts 12 and 25, one of Химия and one of Физика. Both tests have only six questions.
        if (i % 13 == 12)
            r.otvet(1).NomerVoprosa = 7; // a question no test has: fits none
        writeRecord(path(QStringLiteral("prog/Rezult/Ученик%1.tst").arg(i, 2, 10, QLatin1Char('0'))), r);
        // Attempts 3, 13, 23 and 33 are written a second time in a subfolder. These are the 4
        // extra files in the expected summary below.
        if (i % 10 == 3)
            writeRecord(path(QStringLiteral("prog/Rezult/копия/Ученик%1.tst").arg(i, 2, 10, QLatin1Char('0'))), r);
        ++m_distinct;
    }
    // Writes the file and records its path in one step, so the expected list can't drift from the
    // folder.
    auto damaged = [&](const QString &name, const QByteArray &bytes) {
        writeFile(path("prog/Rezult/" + name), bytes);
        m_damaged.append(path("prog/Rezult/" + name));
    };
    // Never written whole; it is only the source for the cut file and the one with a changed byte.
    const QByteArray sound = bytesOf(resultRecord(QStringLiteral("Целый"), answersTo(chem(), {1}, {true})));
    damaged(QStringLiteral("обрезан.tst"), sound.left(700));
    QByteArray noise(1088, Qt::Uninitialized);
    // The array starts uninitialized, so every byte has to be set for the file to be the same on
    // each run.
    for (char &c : noise)
        c = char(random.bounded(256));
    damaged(QStringLiteral("шум.tst"), noise);
    QByteArray badCount = sound;
    badCount[120] = char(99);
    damaged(QStringLiteral("число.tst"), badCount);
    damaged(QStringLiteral("Rezult_Ученик01_Имя1_Отчество_10-00-30.txt"),
            QStringLiteral("Ученик01 Имя1 Отчество\r\nВопрос 2: ВЕРНО\r\n").toUtf8());
    // A sound record of the wrong kind: a test lying among the results. Its reason must name the
    // test.
    damaged(QStringLiteral("Химия.tst"), bytesOf(chem()));
    damaged(QStringLiteral("пусто.tst"), QByteArray());
    std::sort(m_damaged.begin(), m_damaged.end());
}

// The window goes first, because the choice made there must reach the command line through the
// shared settings. Otherwise the two CSV files would differ at that attempt.
void TestJournalIntegration::windowAndCommandLineAgree()
{
    QByteArray windowCsv;
    QStringList windowSkipped;
    QList<QStringList> windowRows;
    {
        JournalWindow w;
        // Connected before the window is shown, so that the end of loading can't be missed.
        QSignalSpy spy(&w, &JournalWindow::journalLoaded);
        w.show();
        QVERIFY(spy.wait(30000));
        QCOMPARE(w.Model->rowCount(), m_distinct);

        // The teacher settles one ambiguous attempt; the other stay open.
        int settled = -1, open = 0;
        // Takes the first ambiguous row and counts the rest. At least one must remain, since the
        // notes are checked for both the settled and the open case.
        for (int r = 0; r < w.Model->rowCount(); ++r) {
            if (!w.Model->attempt(r).isAmbiguous())
                continue;
            if (settled < 0)
                settled = r;
            else
                ++open;
        }
        QVERIFY(settled >= 0 && open > 0);
        // The row is one of Model, not of Filter. The choice has to come before the rows are
        // collected and exported, so that both contain it.
        QVERIFY(w.Model->setData(w.Model->index(settled, JournalModel::Test), 1));

        // Read through the filter, in the order shown, since each row is later compared with the
        // CSV row at the same position.
        for (int r = 0; r < w.Filter->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < JournalModel::ColumnCount; ++c)
                // The table's note is brief; the whole note is its tooltip.
                row.append(w.Filter->index(r, c).data(c == JournalModel::Note ? Qt::ToolTipRole : Qt::DisplayRole).toString());
            windowRows.append(row);
        }
        // Joined as the command line prints them, path and reason, so the two lists compare
        // directly.
        for (int r = 0; r < w.Skipped->rowCount(); ++r)
            windowSkipped.append(w.Skipped->index(r, SkippedModel::File).data().toString() + QStringLiteral(": ")
                                 + w.Skipped->index(r, SkippedModel::Reason).data().toString());
        QDir().mkpath(path("out"));
        FileDialog::setNextFileName(path("out/window.csv"));
        // The file is read right after this call, so the export must be finished when trigger
        // returns.
        w.ActionCsv->trigger();
        windowCsv = fileBytes(path("out/window.csv"));
    }
    QVERIFY(!windowCsv.isEmpty());

    const ItogiRun r = runItogi({QStringLiteral("--csv"), path("out/cli.csv"), QStringLiteral("--tests"),
                                 path("prog/Tests"), path("prog/Rezult")},
                                path("config"));
    // Skipped files don't make the run fail.
    QCOMPARE(r.exitCode, 0);
    // Compared byte for byte, so encoding, line ends and row order must agree as well.
    QCOMPARE(fileBytes(path("out/cli.csv")), windowCsv);

    // Counts: each copy is neither an attempt nor a skipped file.
    const QStringList err = r.errLines();
    // With 36 attempts, 4 copies and 6 skipped files the summary is made from 36, 46 and 6.
    QCOMPARE(err.value(0), journal::readingSummary(m_distinct, m_distinct + 4 + int(m_damaged.size()), int(m_damaged.size())));
    QCOMPARE(err.mid(1), windowSkipped);
    QStringList skippedPaths;
    // Keeps what stands before the first colon and space, so a reason may contain that pair but a
    // path may not.
    for (const QString &line : windowSkipped)
        skippedPaths.append(line.section(QStringLiteral(": "), 0, 0));
    QCOMPARE(skippedPaths, m_damaged);
    QVERIFY(windowSkipped.contains(path("prog/Rezult/Химия.tst") + QStringLiteral(": файл теста «Химия», а не результат")));
    QVERIFY(windowSkipped.contains(path("prog/Rezult/Rezult_Ученик01_Имя1_Отчество_10-00-30.txt")
                                   + QStringLiteral(": текстовый файл, а не результат")));

    // The window's rows are the CSV's rows, column for column, the test named
    // where one fits; the notes tell the rest.
    const QList<QStringList> csvRows = parseCsv(QString::fromUtf8(windowCsv.mid(3)));
    // One row for each attempt and one for the header, 37 in all.
    QCOMPARE(csvRows.size(), m_distinct + 1);
    QCOMPARE(csvRows.constFirst(), journalHeader());
    int ambiguous = 0, notFound = 0, changed = 0, chosen = 0;
    for (int i = 0; i < windowRows.size(); ++i) {
        QStringList shown = windowRows.at(i);
        const QStringList &csv = csvRows.at(i + 1);
        if (shown[JournalModel::Test] == QStringLiteral("неоднозначно"))
            shown[JournalModel::Test].clear(); // the window says it in the cell as well as in the note
        // Only the first ColumnCount columns are compared; the CSV may have more after them.
        QCOMPARE(shown, csv.mid(0, JournalModel::ColumnCount));
        const QString &note = csv[JournalModel::Note];
        ambiguous += note.contains(QStringLiteral("неоднозначно: Химия, Физика"));
        notFound += note.contains(QStringLiteral("тест не найден"));
        changed += note.contains(QStringLiteral("не совпадает с ответами"));
        chosen += note.contains(QStringLiteral("тест выбран учителем из: Химия, Физика"));
        // The test cell is empty exactly when the note says that several tests fit or none does.
        // The settled attempt must therefore name its test.
        QCOMPARE(csv[JournalModel::Test].isEmpty(), note.contains(QStringLiteral("неоднозначно"))
                                                        || note.contains(QStringLiteral("тест не найден")));
    }
    QCOMPARE(chosen, 1);
    QVERIFY(ambiguous >= 1);
    QVERIFY(notFound >= 1);
    QVERIFY(changed >= 2);
    // Both overrides point into the temporary folder, so they are withdrawn before it is removed.
    // A failed check above returns early and leaves them set.
    setProgramDirForTests(QString());
    JournalSettings::setFileForTests(QString());
}

// The class is declared in this source file, so its moc output has to be included here after it.
QTEST_MAIN(TestJournalIntegration)
#include "tst_journal_integration.moc"
