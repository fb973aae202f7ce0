// The login account that really ran each attempt, beside the names typed:
// read from the runner's text reports and shown in the journal, its window,
// the attempt's detail and the exports.

#include "AttemptDialog.h"
#include "AttemptText.h"
#include "CsvExport.h"
#include "FileDialog.h"
#include "Headless.h"
#include "ItogiProcess.h"
#include "JournalFilter.h"
#include "JournalModel.h"
#include "JournalSettings.h"
#include "Loader.h"
#include "MessageBox.h"
#include "ProgramDir.h"
#include "SourceWatcher.h"
#include "TextReports.h"
#include "Ticker.h"
#include "WindowFixture.h"

#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace journal;

namespace {

QDateTime at(int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2024, 3, day), QTime(hour, minute, second));
}

// One attempt of the lesson: its record, and the text report its runner wrote.
struct Sat {
    QString tag;     // what the row shows
    QString file;    // the record's file, beneath the fixture's folder
    TRezult record;
    QDateTime written; // the report's moment; invalid: no report
    QString account;   // in the report; empty: an older runner's report
    QString shown;     // the account the journal shows
    QString timeFormat = QStringLiteral("H:mm:ss");
    QString reportFolder = QStringLiteral("prog/Otchety");
    int copies = 1; // of the report, under names of their own
};

TRezult attempt(const QString &fam, const QString &name, const QString &otch, const QList<bool> &right,
                const QDateTime &ended)
{
    const QList<int> questions = right.size() == 2 ? QList<int>{1, 2} : QList<int>{1, 2, 3};
    return resultRecord(fam, answersTo(chemistry(), questions, right), ended, durationValue(0, 10, 0), name, otch);
}

// A lesson, and a stick of results from a computer whose runner had no
// Otchety and wrote its reports beside itself.
QList<Sat> lesson()
{
    const QString anna = QStringLiteral("Анна"), sergeevna = QStringLiteral("Сергеевна");
    const QString ivan = QStringLiteral("Иван"), ivanovich = QStringLiteral("Иванович");
    const QString oleg = QStringLiteral("Олег"), olegovich = QStringLiteral("Олегович");
    return {
        {"one account under another student's name", "prog/Rezult/Петров_10-00-00.tst",
         attempt(QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Петрович"), {true, false}, at(5, 10, 0)),
         at(5, 10, 0, 1), "sidorova", "sidorova"},
        {"the same account under its own name", "prog/Rezult/Сидорова_10-30-00.tst",
         attempt(QStringLiteral("Сидорова"), anna, sergeevna, {true, false}, at(5, 10, 30)), at(5, 10, 30, 1),
         "sidorova", "sidorova"},
        {"a report without the account line", "prog/Rezult/Старов_11-00-00.tst",
         attempt(QStringLiteral("Старов"), ivan, ivanovich, {true, true}, at(5, 11, 0)), at(5, 11, 0, 1), "", ""},
        // The same names twice, the reports written in the same second: the answers tell them apart.
        {"same names, other answers: the first", "prog/Rezult/Иванов_09-00-00.tst",
         attempt(QStringLiteral("Иванов"), ivan, ivanovich, {true, true}, at(6, 9, 0)), at(6, 9, 20, 1), "ivanov",
         "ivanov"},
        {"same names, other answers: the second", "prog/Rezult/Иванов_09-20-00.tst",
         attempt(QStringLiteral("Иванов"), ivan, ivanovich, {true, false}, at(6, 9, 20)), at(6, 9, 20, 1), "gost",
         "gost"},
        // The same names and the same answers: the time tells them apart.
        {"same names and answers: its report lost", "prog/Rezult/Козлов_11-00-00.tst",
         attempt(QStringLiteral("Козлов"), oleg, olegovich, {false, true, true}, at(7, 11, 0)), QDateTime(), "", ""},
        {"same names and answers: the earlier", "prog/Rezult/Козлов_12-00-00.tst",
         attempt(QStringLiteral("Козлов"), oleg, olegovich, {false, true, true}, at(7, 12, 0)), at(7, 12, 0, 1),
         "kozlov", "kozlov"},
        {"same names and answers: the later", "prog/Rezult/Козлов_12-40-00.tst",
         attempt(QStringLiteral("Козлов"), oleg, olegovich, {false, true, true}, at(7, 12, 40)), at(7, 12, 40, 2),
         "kozlova", "kozlova", QStringLiteral("H:mm:ss"), QStringLiteral("prog/Otchety"), 2},
        {"settled at the next registration, a day later", "prog/Rezult/Егоров_13-00-00.tst",
         attempt(QStringLiteral("Егоров"), ivan, ivanovich, {true, true, true}, at(8, 13, 0)), at(9, 8, 5), "egorov",
         "egorov"},
        {"settled on a computer whose clock is behind", "prog/Rezult/Фомин_14-00-00.tst",
         attempt(QStringLiteral("Фомин"), ivan, ivanovich, {false, false}, at(8, 14, 0)), at(8, 13, 58, 30), "fomin",
         "fomin"},
        {"a time of the user's 12-hour format", "prog/Rezult/Зайцев_13-05-00.tst",
         attempt(QStringLiteral("Зайцев"), ivan, ivanovich, {false, true}, at(8, 13, 5)), at(8, 13, 5, 1), "zaitsev",
         "zaitsev", QStringLiteral("h:mm:ss AP")},
        {"no report", "prog/Rezult/Носов_15-00-00.tst",
         attempt(QStringLiteral("Носов"), ivan, ivanovich, {true, true}, at(8, 15, 0)), QDateTime(), "", ""},
        {"reports beside the runner, no Otchety", "stick/pc07/Rezult/Лебедева_09-00-00.tst",
         attempt(QStringLiteral("Лебедева"), anna, sergeevna, {true, true}, at(4, 9, 0)), at(4, 9, 0, 1), "pc07user",
         "pc07user", QStringLiteral("H:mm:ss"), QStringLiteral("stick/pc07")},
    };
}

// The report's file name as the runner gives it, made unique in its folder.
QString reportPath(const QString &folder, const TRezult &r, const QDateTime &written)
{
    const QString stem = folder + QStringLiteral("/Rezult_%1_%2_%3_%4").arg(r.Fam.text(), r.Name.text(), r.Otch.text(),
                                                                             written.toString(u"HH-mm-ss"));
    QString path = stem + QStringLiteral(".txt");
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = stem + QStringLiteral("_%1.txt").arg(n);
    return path;
}

} // namespace

class TestJournalAccounts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void textReports_data();
    void textReports();
    void accountOfEachAttempt_data();
    void accountOfEachAttempt();
    void reportOfNoRecordGivesNoAccount();
    void sharedAccountsAndBreaksNoted_data();
    void sharedAccountsAndBreaksNoted();
    void attemptsBeyondTheRules();
    void readAgainFollowsTheReports();
    void windowShowsTheAccount();
    void olderResultsLeaveTheColumnOut();
    void unreadableReportFolderIsNamed();

private:
    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    void write(const Sat &s) const;
    int rowOf(const JournalWindow &w, const QString &file) const;

    QTemporaryDir m_dir;
    Journal m_journal;
};

void TestJournalAccounts::write(const Sat &s) const
{
    writeRecord(path(s.file), s.record);
    for (int copy = 0; s.written.isValid() && copy < s.copies; ++copy)
        writeFile(reportPath(path(s.reportFolder), s.record, s.written),
                  textReport(s.record, s.written, s.account, s.timeFormat));
}

int TestJournalAccounts::rowOf(const JournalWindow &w, const QString &file) const
{
    return w.Model->rowOfFile(path(file));
}

void TestJournalAccounts::initTestCase()
{
    QLocale::setDefault(QLocale(QStringLiteral("ru_RU")));
    QStandardPaths::setTestModeEnabled(true);
    Ticker::setManualForTests(true);
    JournalWindow::setReadChangesEveryForTests(0);
    MessageBox::setTestMode(true);
    FileDialog::setTestMode(true);
    QVERIFY(m_dir.isValid());
    makeProgramFolders(path("prog"));
    QDir().mkpath(path("prog/Otchety"));
    QDir().mkpath(path("stick/pc07/Rezult"));
    QDir().mkpath(path("out"));
    writeRecord(path("prog/Tests/chem.tst"), chemistry());
    for (const Sat &s : lesson())
        write(s);
    // A report whose attempt has no record here, and a text file that is no report.
    const TRezult elsewhere = attempt(QStringLiteral("Призраков"), QStringLiteral("Пётр"), QStringLiteral("Петрович"),
                                      {true, false}, at(5, 10, 0));
    writeFile(reportPath(path("prog/Otchety"), elsewhere, at(5, 10, 0, 1)),
              textReport(elsewhere, at(5, 10, 0, 1), QStringLiteral("prizrak")));
    writeFile(path("prog/Otchety/Rezult_заметки.txt"), Cp1251::encode(QStringLiteral("Дата тестирования: вчера\r\n")));
    m_journal = loadJournal({{path("prog/Rezult"), path("stick/pc07/Rezult")}, {path("prog/Tests")}});
    QCOMPARE(m_journal.attempts.size(), lesson().size());
}

void TestJournalAccounts::cleanupTestCase()
{
    setProgramDirForTests(QString());
    JournalSettings::setFileForTests(QString());
}

// What the journal takes from a text report: its key, its moment, its account.
void TestJournalAccounts::textReports_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("isReport");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QDateTime>("written"); // invalid: the report gives no moment

    const TRezult r = attempt(QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Петрович"),
                              {true, false, true}, at(5, 13, 5, 7));
    const QDateTime afternoon = at(5, 13, 5, 8);
    const QByteArray plain = textReport(r, afternoon, QStringLiteral("petrov"));
    QTest::newRow("the user's 24-hour time") << plain << true << "petrov" << afternoon;
    QTest::newRow("hours with a leading zero")
        << textReport(r, at(5, 9, 5, 8), QStringLiteral("petrov"), QStringLiteral("HH:mm:ss")) << true << "petrov"
        << at(5, 9, 5, 8);
    QTest::newRow("12-hour time, afternoon")
        << textReport(r, afternoon, QStringLiteral("petrov"), QStringLiteral("h:mm:ss AP")) << true << "petrov" << afternoon;
    QTest::newRow("12-hour time, just after midnight")
        << textReport(r, at(5, 0, 0, 5), QStringLiteral("petrov"), QStringLiteral("h:mm:ss AP")) << true << "petrov"
        << at(5, 0, 0, 5);
    QTest::newRow("an older runner: no account line") << textReport(r, afternoon) << true << "" << afternoon;
    QTest::newRow("the attempt was continued after a break")
        << textReport(r, afternoon, QStringLiteral("petrov"), QStringLiteral("H:mm:ss"),
                      {QStringLiteral("Попытка продолжена после перерыва: прервана 05.03.2024 в 13:01:00.")})
        << true << "petrov" << afternoon;
    QTest::newRow("line feeds alone") << QByteArray(plain).replace("\r\n", "\n") << true << "petrov" << afternoon;
    QByteArray timeOnly = plain;
    timeOnly.replace("05.03.2024 ", "");
    QTest::newRow("the time of day alone, as the first runners wrote") << timeOnly << true << "petrov" << QDateTime();
    QTest::newRow("an account of the uid alone")
        << textReport(r, afternoon, QStringLiteral("1001")) << true << "1001" << afternoon;

    QByteArray percent = plain;
    percent.replace("66,67 %", "100,00 %");
    QTest::newRow("a percentage that is not its answers'") << percent << false << "" << QDateTime();
    QByteArray between = plain;
    between.insert(between.indexOf(Cp1251::encode(QStringLiteral("Номер вопроса = 1,"))) + 40, "\r\nвставка\r\n");
    QTest::newRow("a line among the answers") << between << false << "" << QDateTime();
    QTest::newRow("no percentage") << plain.left(plain.lastIndexOf(Cp1251::encode(QStringLiteral("Оценка")))) << false
                                   << "" << QDateTime();
    QTest::newRow("another text file") << Cp1251::encode(QStringLiteral("Петров Пётр Петрович\r\n")) << false << ""
                                       << QDateTime();
    QTest::newRow("empty") << QByteArray() << false << "" << QDateTime();
}

void TestJournalAccounts::textReports()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, isReport);
    QFETCH(QString, account);
    QFETCH(QDateTime, written);
    const std::optional<TextReport> report = readTextReport(bytes);
    QCOMPARE(report.has_value(), isReport);
    if (!report)
        return;
    const TRezult r = attempt(QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Петрович"),
                              {true, false, true}, at(5, 13, 5, 7));
    QCOMPARE(report->key, reportKeyOf(r));
    QCOMPARE(report->account, account);
    QCOMPARE(report->second, written.isValid() ? secondOf(written.date(), written.time()) : -1);
    // Another student's names, or another answer, give another key.
    TRezult other = r;
    other.Otch.assign(QStringLiteral("Павлович"));
    QVERIFY(reportKeyOf(other) != report->key);
    other = r;
    other.otvet(2).Otvet = other.otvet(2).Otvet % 4 + 1;
    QVERIFY(reportKeyOf(other) != report->key);
}

using Runs = QList<QStringList>; // each attempt: surname, account in its report, what its break line says

void TestJournalAccounts::sharedAccountsAndBreaksNoted_data()
{
    QTest::addColumn<Runs>("runs");
    QTest::addColumn<QStringList>("notes"); // the table's brief note of each attempt

    const QString shared = QStringLiteral("запись у разных учеников");
    const QString twice = QStringLiteral("ученик под разными записями");
    QTest::newRow("each student under an own account")
        << Runs{{"Петров", "petrov", ""}, {"Сидорова", "sidorova", ""}, {"Петров", "petrov", ""}}
        << QStringList{"", "", ""};
    QTest::newRow("one account under two students' names")
        << Runs{{"Петров", "sidorova", ""}, {"Сидорова", "sidorova", ""}, {"Иванов", "ivanov", ""}}
        << QStringList{shared, shared, ""};
    QTest::newRow("one student under two accounts")
        << Runs{{"Петров", "petrov", ""}, {"Петров", "gost", ""}} << QStringList{twice, twice};
    QTest::newRow("letter case and blanks make no other student")
        << Runs{{"Петров", "petrov", ""}, {"  петров ", "gost", ""}} << QStringList{twice, twice};
    QTest::newRow("both at once")
        << Runs{{"Петров", "gost", ""}, {"Сидорова", "gost", ""}, {"Сидорова", "sidorova", ""}}
        << QStringList{shared, shared + "; " + twice, twice};
    QTest::newRow("an account not known takes no part")
        << Runs{{"Петров", "petrov", ""}, {"Петров", "", ""}, {"Сидорова", "", ""}} << QStringList{"", "", ""};
    QTest::newRow("continued after a break")
        << Runs{{"Петров", "petrov", "прервана 05.03.2024 в 13:01:00"}, {"Сидорова", "sidorova", ""}}
        << QStringList{"продолжена после перерыва", ""};
}

// Each student logs in under an own account: the journal notes an account
// under several students' names and one student under several accounts, and
// an attempt its report says was continued after a break.
void TestJournalAccounts::sharedAccountsAndBreaksNoted()
{
    QFETCH(Runs, runs);
    QFETCH(QStringList, notes);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeRecord(dir.filePath("Tests/chem.tst"), chemistry());
    for (int i = 0; i < runs.size(); ++i) {
        const QStringList &run = runs.at(i);
        // Every question posed reached: no note of an attempt ended early.
        const TRezult r = resultRecord(run.at(0), answersTo(chemistry(), {1, 2, 3, 4}, {true, i % 2 == 0, true, true}),
                                       at(5, 10, i), durationValue(0, 10, 0), QStringLiteral("Пётр"),
                                       QStringLiteral("Петрович"));
        writeRecord(dir.filePath(QStringLiteral("Rezult/%1.tst").arg(i)), r);
        const QStringList after = run.at(2).isEmpty()
                                      ? QStringList()
                                      : QStringList{QStringLiteral("Попытка продолжена после перерыва: ") + run.at(2)
                                                    + QLatin1Char('.')};
        writeFile(dir.filePath(QStringLiteral("Otchety/Rezult_%1.txt").arg(i)),
                  textReport(r, at(5, 10, i, 1), run.at(1), QStringLiteral("H:mm:ss"), after));
    }
    const Journal j = loadJournal({{dir.filePath("Rezult")}, {dir.filePath("Tests")}});
    QCOMPARE(j.attempts.size(), runs.size());
    for (int i = 0; i < runs.size(); ++i) {
        const Attempt &a = j.attempts.at(i); // in the order they ended
        QCOMPARE(a.account, runs.at(i).at(1));
        QCOMPARE(noteBrief(a, j.catalog), notes.at(i));
        if (!runs.at(i).at(2).isEmpty()) {
            QCOMPARE(a.interruption, runs.at(i).at(2));
            QVERIFY(noteText(a, j.catalog).contains(QStringLiteral("продолжена после перерыва: ") + runs.at(i).at(2)));
        }
    }
}

void TestJournalAccounts::accountOfEachAttempt_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("account");
    for (const Sat &s : lesson())
        QTest::newRow(qPrintable(s.tag)) << s.file << s.shown;
}

void TestJournalAccounts::accountOfEachAttempt()
{
    QFETCH(QString, file);
    QFETCH(QString, account);
    const auto a = std::find_if(m_journal.attempts.cbegin(), m_journal.attempts.cend(),
                                [&](const Attempt &x) { return x.file() == path(file); });
    QVERIFY(a != m_journal.attempts.cend());
    QCOMPARE(a->account, account);
}

void TestJournalAccounts::reportOfNoRecordGivesNoAccount()
{
    int known = 0;
    for (const Attempt &a : m_journal.attempts) {
        QVERIFY2(a.account != QStringLiteral("prizrak"), qPrintable(a.file()));
        known += a.account.isEmpty() ? 0 : 1;
    }
    QCOMPARE(m_journal.withAccount, known);
    QCOMPARE(known, int(lesson().size()) - 3); // all but the older runner's report and the two attempts without one
    // Neither the reports nor the text file beside them are results or skipped files.
    QCOMPARE(m_journal.skipped, QList<SkippedFile>{});
    QVERIFY(m_journal.unreadableFolders.isEmpty());
}

// The test's rules allow one attempt: the account's later attempt is flagged,
// in the journal and in its export.
void TestJournalAccounts::attemptsBeyondTheRules()
{
    writeFile(path("prog/Tests/chem.rules"), QByteArray("попыток = 1\nитог = процент\n"));
    const Journal j = loadJournal({{path("prog/Rezult"), path("stick/pc07/Rezult")}, {path("prog/Tests")}});
    QFile::remove(path("prog/Tests/chem.rules"));
    QStringList beyond;
    for (const Attempt &a : j.attempts) {
        if (a.beyondRules)
            beyond << QFileInfo(a.file()).fileName();
    }
    QCOMPARE(beyond, QStringList{QStringLiteral("Сидорова_10-30-00.tst")});
    const QString csv = QString::fromUtf8(journalCsv(j, allAttempts(j), Grades{}));
    QVERIFY2(csv.contains(QStringLiteral("попытка сверх числа попыток, которое разрешают правила теста")), qPrintable(csv));
}

void TestJournalAccounts::windowShowsTheAccount()
{
    setProgramDirForTests(path("prog"));
    JournalSettings::setFileForTests(path("settings.ini"));
    {
        JournalSettings settings;
        settings.setResultFolders({path("stick/pc07/Rezult")});
        settings.sync();
    }
    JournalWindow w;
    {
        QSignalSpy loaded(&w, &JournalWindow::journalLoaded);
        w.show();
        QVERIFY(loaded.wait(30000));
    }
    QTableView *view = w.TableJournal;
    QVERIFY(!view->isColumnHidden(JournalModel::Account));
    QCOMPARE(w.Model->headerData(JournalModel::Account, Qt::Horizontal).toString(), QStringLiteral("Учётная запись"));
    for (const Sat &s : lesson()) {
        const int row = rowOf(w, s.file);
        QVERIFY2(row >= 0, qPrintable(s.file));
        QCOMPARE(w.Model->index(row, JournalModel::Account).data().toString(), s.shown);
    }
    // Beside the names: the row under the table, the attempt's detail.
    const Sat petrov = lesson().at(0);
    const int row = rowOf(w, petrov.file);
    view->setCurrentIndex(w.Filter->mapFromSource(w.Model->index(row, 0)));
    QVERIFY2(w.LabelDetail->text().startsWith(QStringLiteral("Петров Пётр Петрович (учётная запись sidorova)")),
             qPrintable(w.LabelDetail->text()));
    AttemptDialog *detail = w.openAttempt(row);
    QVERIFY(detail->BrowserAttempt->toPlainText().contains(QStringLiteral("Учётная запись: sidorova")));
    detail->close();
    detail = w.openAttempt(rowOf(w, QStringLiteral("prog/Rezult/Носов_15-00-00.tst")));
    QVERIFY(!detail->BrowserAttempt->toPlainText().contains(QStringLiteral("Учётная запись")));
    detail->close();

    // Searched for, the account finds every attempt it ran.
    w.EditSearch->setText(QStringLiteral("SIDOROVA"));
    QStringList found;
    for (int r = 0; r < w.Filter->rowCount(); ++r)
        found << w.Filter->index(r, JournalModel::Fam).data().toString();
    QCOMPARE(found, (QStringList{"Петров", "Сидорова"}));
    w.EditSearch->clear();
    // Sorted by it, the attempts of one account stand together.
    view->sortByColumn(JournalModel::Account, Qt::AscendingOrder);
    QStringList accounts;
    for (int r = 0; r < w.Filter->rowCount(); ++r)
        accounts << w.Filter->index(r, JournalModel::Account).data().toString();
    QStringList sorted = accounts;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(accounts, sorted);

    // The CSV the window writes, row by row.
    FileDialog::setNextFileName(path("out/journal.csv"));
    w.ActionCsv->trigger();
    FileDialog::takeRequests();
    const QString csv = QString::fromUtf8(fileBytes(path("out/journal.csv")));
    QVERIFY(csv.contains(QStringLiteral("\r\nПетров;Пётр;Петрович;sidorova;Химия;05.03.2024;10:00:00;")));
    QVERIFY(csv.contains(QStringLiteral("\r\nНосов;Иван;Иванович;;Химия;")));

    // A new attempt, its record and then its report, as the runner writes them:
    // the account follows the report into the table.
    const Sat late{"late", "prog/Rezult/Уткин_16-00-00.tst",
                   attempt(QStringLiteral("Уткин"), QStringLiteral("Иван"), QStringLiteral("Иванович"), {true, true},
                           at(8, 16, 0)),
                   at(8, 16, 0, 1), "utkin", "utkin"};
    QVERIFY(w.watcher()->watchedFolders().contains(path("prog/Otchety")));
    write(late);
    QTRY_COMPARE(w.Model->index(std::max(0, rowOf(w, late.file)), JournalModel::Account).data().toString(),
                 QStringLiteral("utkin"));
    // A program folder where the reports lie among everything else is looked
    // at by its time of change: a report there is seen at the next look.
    QVERIFY(w.watcher()->polledFolders().contains(path("stick/pc07")));
    const Sat lateOnStick{"late on the stick", "stick/pc07/Rezult/Титова_16-05-00.tst",
                          attempt(QStringLiteral("Титова"), QStringLiteral("Анна"), QStringLiteral("Сергеевна"),
                                  {false, false}, at(8, 16, 5)),
                          QDateTime(), "", ""};
    write(lateOnStick);
    QTRY_VERIFY(rowOf(w, lateOnStick.file) >= 0);
    QCOMPARE(w.Model->index(rowOf(w, lateOnStick.file), JournalModel::Account).data().toString(), QString());
    writeFile(reportPath(path("stick/pc07"), lateOnStick.record, at(8, 16, 5, 1)),
              textReport(lateOnStick.record, at(8, 16, 5, 1), QStringLiteral("titova")));
    QVERIFY(readsAfter(w, [&] { emit w.watcher()->ticker()->timeout(); }));
    QCOMPARE(w.Model->index(rowOf(w, lateOnStick.file), JournalModel::Account).data().toString(), QStringLiteral("titova"));
    QCOMPARE(MessageBox::takeShownTexts(), QStringList());
    JournalSettings::setFileForTests(QString());
    setProgramDirForTests(QString());
}

// Read again, a folder of reports gives its new reports, forgets those gone,
// leaves a file written over in place to a whole reading, and gives way to an
// Otchety made beside the results (where the runner then writes).
void TestJournalAccounts::readAgainFollowsTheReports()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto at_ = [&](const QString &relative) { return dir.filePath(relative); };
    makeProgramFolders(dir.path());
    writeRecord(at_("Tests/chem.tst"), chemistry());
    const TRezult r = attempt(QStringLiteral("Орлов"), QStringLiteral("Иван"), QStringLiteral("Иванович"), {true, false},
                              at(5, 9, 0));
    writeRecord(at_("Rezult/Орлов_09-00-00.tst"), r);
    const QString beside = at_("Rezult_Орлов_Иван_Иванович_09-00-01.txt");
    const QString inOtchety = at_("Otchety/Rezult_Орлов_Иван_Иванович_09-00-01.txt");
    writeFile(beside, textReport(r, at(5, 9, 0, 1), QStringLiteral("beside")));
    JournalReader reader;
    QVERIFY(reader.readAll({{at_("Rezult")}, {at_("Tests")}}));
    const auto account = [&] { return reader.journal().attempts.value(0).account; };
    QCOMPARE(account(), QStringLiteral("beside"));
    QCOMPARE(reader.foldersToPoll(), QStringList{dir.path()});

    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Otchety")));
    QVERIFY(reader.readAgain({dir.path()})); // another folder to watch
    QCOMPARE(account(), QString());
    QVERIFY(reader.folders().contains(at_("Otchety")));
    QVERIFY(!reader.folders().contains(dir.path()));
    QCOMPARE(reader.foldersToPoll(), QStringList());

    writeFile(inOtchety, textReport(r, at(5, 9, 0, 1), QStringLiteral("first")));
    QVERIFY(reader.readAgain({at_("Otchety")}));
    QCOMPARE(account(), QStringLiteral("first"));
    QVERIFY(!reader.readAgain({at_("Otchety")})); // nothing came or went

    // Written over in place: the same name and inode, read again only by a whole reading.
    writeFile(inOtchety, textReport(r, at(5, 9, 0, 1), QStringLiteral("secnd")));
    QVERIFY(!reader.readAgain({at_("Otchety")}));
    QCOMPARE(account(), QStringLiteral("first"));
    QVERIFY(reader.readAll({{at_("Rezult")}, {at_("Tests")}}));
    QCOMPARE(account(), QStringLiteral("secnd"));

    // Another file under the name (written aside, then renamed, as the runner does).
    writeFile(at_("aside.txt"), textReport(r, at(5, 9, 0, 1), QStringLiteral("third")));
    QVERIFY(::rename(QFile::encodeName(at_("aside.txt")).constData(), QFile::encodeName(inOtchety).constData()) == 0);
    QVERIFY(reader.readAgain({at_("Otchety")}));
    QCOMPARE(account(), QStringLiteral("third"));

    QVERIFY(QFile::remove(inOtchety));
    QVERIFY(reader.readAgain({at_("Otchety")}));
    QCOMPARE(account(), QString());
    QCOMPARE(reader.journal().withAccount, 0);
}

// Where no report names an account (an older runner's results), the column
// keeps out of the way of the names; the exports keep it, empty.
void TestJournalAccounts::olderResultsLeaveTheColumnOut()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    makeProgramFolders(dir.path());
    writeClassFolder(dir.path());
    setProgramDirForTests(dir.path());
    JournalSettings::setFileForTests(dir.filePath("settings.ini"));
    {
        JournalWindow w;
        QSignalSpy loaded(&w, &JournalWindow::journalLoaded);
        w.show();
        QVERIFY(loaded.wait(30000));
        QCOMPARE(w.Model->rowCount(), 3);
        QVERIFY(w.TableJournal->isColumnHidden(JournalModel::Account));
        QCOMPARE(w.Model->journal().withAccount, 0);
        // Its first report with an account brings the column.
        const TRezult petrov = resultRecord(QStringLiteral("Петров"), answersTo(chemistry(), {1, 3, 4}, {true, true, false}),
                                            QDateTime(QDate(2024, 3, 5), QTime(10, 0)), durationValue(0, 9, 0),
                                            QStringLiteral("Пётр"), QStringLiteral("Петрович"));
        QVERIFY(readsAfter(w, [&] {
            writeFile(dir.filePath("Otchety/Rezult_Петров_Пётр_Петрович_10-00-01.txt"),
                      textReport(petrov, QDateTime(QDate(2024, 3, 5), QTime(10, 0, 1)), QStringLiteral("petrov")));
        }));
        QVERIFY(!w.TableJournal->isColumnHidden(JournalModel::Account));
    }
    const Journal j = loadJournal({{dir.filePath("Rezult")}, {dir.filePath("Tests")}});
    QCOMPARE(j.withAccount, 1);
    QVERIFY(QFile::remove(dir.filePath("Otchety/Rezult_Петров_Пётр_Петрович_10-00-01.txt")));
    const Journal older = loadJournal({{dir.filePath("Rezult")}, {dir.filePath("Tests")}});
    QCOMPARE(journalCsv(older, allAttempts(older), Grades{}).count(";;Химия;"), 1); // Петров's row, its account empty
    JournalSettings::setFileForTests(QString());
    setProgramDirForTests(QString());
}

// A folder of reports the user may not read costs the accounts only, and is
// named as every folder that cannot be read. Root reads every folder: the
// program runs as another user then.
void TestJournalAccounts::unreadableReportFolderIsNamed()
{
    QDirIterator it(m_dir.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    QVERIFY(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755) == 0);
    while (it.hasNext()) {
        const QString p = it.next();
        QVERIFY(::chmod(QFile::encodeName(p).constData(), it.fileInfo().isDir() ? 0777 : 0644) == 0);
    }
    const QString closed = path("prog/Otchety");
    QVERIFY(::chmod(QFile::encodeName(closed).constData(), ::geteuid() == 0 ? 0700 : 0) == 0);
    const ItogiRun r = runItogi({QStringLiteral("--csv"), path("out/closed.csv"), QStringLiteral("--tests"),
                                 path("prog/Tests"), path("prog/Rezult")},
                                path("config"), true);
    QVERIFY(::chmod(QFile::encodeName(closed).constData(), 0755) == 0);
    QCOMPARE(r.exitCode, 0);
    const int results = int(QDir(path("prog/Rezult")).entryList(QDir::Files).size());
    QCOMPARE(r.errLines().value(0), readingSummary(results, results, 0));
    QCOMPARE(r.errLines().mid(1),
             QStringList{QStringLiteral("Папку %1 прочитать нельзя: нет прав на чтение папки").arg(closed)});
    const QString csv = QString::fromUtf8(fileBytes(path("out/closed.csv")));
    QVERIFY(csv.contains(QStringLiteral("\r\nПетров;Пётр;Петрович;;Химия;")));
    QVERIFY(!csv.contains(QStringLiteral("sidorova")));
}

QTEST_MAIN(TestJournalAccounts)
#include "tst_journal_accounts.moc"
