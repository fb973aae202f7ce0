// The journal's CSV and Excel exports, read back byte by byte and cell by cell.

#include "AttemptText.h"
#include "CsvExport.h"
#include "JournalFixture.h"
#include "Loader.h"
#include "OutputFile.h"
#include "QuestionStats.h"
#include "Summary.h"
#include "XlsxExport.h"
#include "XlsxReading.h"

#include <QTemporaryDir>
#include <QTest>

using namespace journal;

// Builds one small folder of test records, results and a text report, loads it once into a
// journal, and checks what the CSV and Excel exports make of it. Qt Test runs initTestCase first,
// then the other slots in the order declared, pairing a slot with its _data table where it has
// one. The CSV is compared as decoded text, while the workbook is written to disk and read back
// cell by cell. Slots share the temporary folder and the loaded journal, and files one slot leaves
// under "out" are counted by a later one, so their order matters.
class TestJournalExports : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void csvFields_data();
    void csvFields();
    void csvWholeFile();
    void csvKeepsTheJournalsOrder();
    void csvFormulaNamesStayTextNumbersStayNumbers();
    void marksOverTheQuestionsPosed_data();
    void marksOverTheQuestionsPosed();
    void xlsxCellsAndSheets();
    void sheetNames_data();
    void sheetNames();
    void outputFiles();
    void neverIntoTheFoldersRead_data();
    void neverIntoTheFoldersRead();

private:
    QString path(const QString &relative) const { return m_dir.filePath(relative); }

    // Holds every file the shared journal is read from and is deleted with this object, so nothing
    // outlives the run.
    QTemporaryDir m_dir;
    // Loaded once in initTestCase and then only read. A slot that needs other values changes a
    // copy, because later slots rely on the same three attempts in the same order: О'Нил at 0,
    // Петров at 1, Яшин at 2.
    Journal m_journal;
};

// Three attempts at "Химия" (keys 1, 2, 3), one of them with names a CSV has
// to quote, and one that fits no test and whose stored percentage was changed;
// the text report of one names the account that ran it.
void TestJournalExports::initTestCase()
{
    QLocale::setDefault(QLocale(QStringLiteral("ru_RU")));
    QVERIFY(m_dir.isValid());
    const TTest chem = testRecord(QStringLiteral("Химия"), 3, {1, 2, 3});
    writeRecord(path("T/chem.tst"), chem);
    // Each answer is question, variant chosen, right or not. With the keys 1, 2, 3, variant 3 for
    // question 1 is the wrong one, so Петров has 2 of 3, or 66,67 %.
    const TRezult petrov = resultRecord(QStringLiteral("Петров"), {{2, 2, true}, {1, 3, false}, {3, 3, true}},
                                        QDateTime(QDate(2024, 3, 5), QTime(10, 15, 30)), durationValue(0, 12, 5),
                                        QStringLiteral("Пётр"), QStringLiteral("Петрович"));
    writeRecord(path("R/p.tst"), petrov);
    // The report is stamped one second after the record's 10:15:30, and its folder is not among
    // those passed to loadJournal below. The account uchenik07 expected in both exports therefore
    // shows that the loader finds the report by itself and still matches it to the attempt.
    writeFile(path("Otchety/Rezult_Петров_Пётр_Петрович_10-15-31.txt"),
              textReport(petrov, QDateTime(QDate(2024, 3, 5), QTime(10, 15, 31)), QStringLiteral("uchenik07")));
    // Durations are fractions of a day, so adding 1 to one hour gives 25 hours. This checks that
    // the exports do not wrap at midnight. The names bring in a semicolon, quotes and a line
    // break, the characters that force quoting.
    writeRecord(path("R/k.tst"), resultRecord(QStringLiteral("О'Нил;Смит"), {{1, 1, true}},
                                              QDateTime(QDate(2024, 3, 4), QTime(8, 0, 1)),
                                              durationValue(1, 0, 0) + 1, QStringLiteral("\"Ася\""),
                                              QStringLiteral("Ли\nМи")));
    // Question 4 does not exist in the three-question test, so this attempt fits no test.
    TRezult changed = resultRecord(QStringLiteral("Яшин"), {{4, 1, true}, {1, 1, true}},
                                   QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59)), 0,
                                   QStringLiteral("Лев"), QStringLiteral("Иванович"));
    // Both answers are right, which makes 100 %, so a stored 95 contradicts them and has to bring
    // up the note about a changed file.
    changed.Procent = 95;
    writeRecord(path("R/y.tst"), changed);
    m_journal = loadJournal({{path("R")}, {path("T")}});
    QCOMPARE(m_journal.attempts.size(), 3);
}

void TestJournalExports::csvFields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");

    QTest::newRow("plain") << "Петров" << "Петров";
    QTest::newRow("empty") << "" << "";
    // The separator is the semicolon, so a decimal comma needs no quotes.
    QTest::newRow("comma stays bare") << "66,67" << "66,67";
    QTest::newRow("semicolon") << "а;б" << "\"а;б\"";
    QTest::newRow("quote doubled") << "\"Ася\"" << "\"\"\"Ася\"\"\"";
    QTest::newRow("line break") << "Ли\nМи" << "\"Ли\nМи\"";
    QTest::newRow("carriage return") << "a\rb" << "\"a\rb\"";
    // What a spreadsheet would run as a formula is kept as text.
    QTest::newRow("formula") << "=1+1" << "'=1+1";
    QTest::newRow("plus") << "+1" << "'+1";
    QTest::newRow("at") << "@SUM(1)" << "'@SUM(1)";
    QTest::newRow("minus") << "-2+3" << "'-2+3";
    // Both rules apply, and their order shows: the apostrophe goes in front of the text first,
    // then the whole is wrapped in quotes and the inner quotes doubled. The apostrophe thus ends
    // up inside the outer quotes.
    QTest::newRow("hyperlink with a semicolon") << "=HYPERLINK(\"x\";\"y\")" << "\"'=HYPERLINK(\"\"x\"\";\"\"y\"\")\"";
    QTest::newRow("tab") << "\tИванов" << "'\tИванов";
    QTest::newRow("leading carriage return") << "\r=1" << "\"'\r=1\"";
    QTest::newRow("equals inside stays") << "a=b" << "a=b";
    // csvField treats whatever it gets as text, so even a plain negative number gets the
    // apostrophe. A true number must not be passed through it if it could start with a minus.
    QTest::newRow("a name like a number is text") << "-3" << "'-3";
}

void TestJournalExports::csvFields()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    QCOMPARE(csvField(text), field);
}

void TestJournalExports::csvWholeFile()
{
    const QByteArray csv = journalCsv(m_journal, allAttempts(m_journal), Grades{});
    // Each row calls arg() on its own literal before the rows are joined. Called on the joined
    // text, the first arg() would put one path in place of every %1. Only fields holding a
    // semicolon, quote or line break are quoted here, so О'Нил's note, which has just commas,
    // stays bare while Яшин's is quoted.
    const QString expected =
        QStringLiteral("Фамилия;Имя;Отчество;Учётная запись;Тест;Дата;Время;Длительность;Ответов;Верно;Процент;"
                       "Процент в отчёте;Оценка;Примечание;Файл\r\n")
        // One question of three reached: a third over the questions posed, all of them in the report.
        + QStringLiteral("\"О'Нил;Смит\";\"\"\"Ася\"\"\";\"Ли\nМи\";;Химия;04.03.2024;08:00:01;25:00:00;1 из 3;1;"
                         "33,33;100,00;2;завершена на 1 из 3 вопросов, в отчёте ученика 100,00 % (от данных "
                         "ответов);%1\r\n")
              .arg(path("R/k.tst"))
        + QStringLiteral("Петров;Пётр;Петрович;uchenik07;Химия;05.03.2024;10:15:30;0:12:05;3 из 3;2;66,67;66,67;3;;%1\r\n")
              .arg(path("R/p.tst"))
        // No test: the questions posed are not known, and the record's percentage is the one.
        + QStringLiteral("Яшин;Лев;Иванович;;;05.03.2024;23:59:59;0:00:00;2;2;100,00;100,00;5;\"тест не найден; процент в "
                         "файле (95,00) не совпадает с ответами: файл изменён вручную\";%1\r\n")
              .arg(path("R/y.tst"));
    QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
    // The first three bytes are the UTF-8 byte order mark checked above. Splitting at CR LF rather
    // than LF keeps О'Нил's row whole, since his patronymic holds a bare LF.
    const QStringList got = QString::fromUtf8(csv.mid(3)).split(QStringLiteral("\r\n"));
    const QStringList want = expected.split(QStringLiteral("\r\n"));
    // Checked before the loop so that at(i) stays within both lists. Comparing line by line makes
    // a failure show the one row that differs.
    QCOMPARE(got.size(), want.size());
    for (int i = 0; i < got.size(); ++i)
        QCOMPARE(got.at(i), want.at(i));
}

void TestJournalExports::csvKeepsTheJournalsOrder()
{
    // The window hands its rows over in the order it shows them.
    const QByteArray some = journalCsv(m_journal, {2, 0}, Grades{90, 80, 70});
    const QStringList lines = QString::fromUtf8(some.mid(3)).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 4); // header, two rows, nothing after the last CR LF
    // Rows asked for as 2, 0 come out as 0, 2: the export puts them back into the journal's order,
    // whatever order the caller lists them in.
    QVERIFY(lines[1].startsWith(QStringLiteral("\"О'Нил")));
    QVERIFY(lines[2].startsWith(QStringLiteral("Яшин;")));
    QVERIFY(lines[1].contains(QStringLiteral(";33,33;100,00;2;")));
    QCOMPARE(lines[3], QString());
}

void TestJournalExports::csvFormulaNamesStayTextNumbersStayNumbers()
{
    // A copy, so the names the later slots expect stay as loaded.
    Journal j = m_journal;
    j.attempts[0].fam = QStringLiteral("=1+1");
    j.attempts[0].name = QStringLiteral("+1");
    j.attempts[0].otch = QStringLiteral("@SUM(1)");
    j.attempts[0].account = QStringLiteral("-cmd");
    const QStringList lines = QString::fromUtf8(journalCsv(j, {0}, Grades{}).mid(3)).split(QStringLiteral("\r\n"));
    // Fields 0 to 12 run from the surname to the mark. Cutting at bare semicolons works because
    // none of these fields is quoted once the names are replaced; the note and the file path after
    // them are left out.
    QCOMPARE(lines.value(1).section(QLatin1Char(';'), 0, 12),
             QStringLiteral("'=1+1;'+1;'@SUM(1);'-cmd;Химия;04.03.2024;08:00:01;25:00:00;1 из 3;1;33,33;100,00;2"));
}

void TestJournalExports::marksOverTheQuestionsPosed_data()
{
    QTest::addColumn<QList<int>>("kols");     // questions posed, by each file holding the test's questions
    QTest::addColumn<QList<bool>>("rights");  // the positions reached, right or not
    QTest::addColumn<QString>("answered");
    QTest::addColumn<QString>("percent");     // the one the mark follows
    QTest::addColumn<QString>("report");      // the record's, as the student's report showed it
    QTest::addColumn<int>("mark");

    // One right of one reached is 100 % in the report, but one of the four posed is 25 %, which
    // gives the mark 2.
    QTest::newRow("one of four answered right, then ended")
        << QList<int>{4} << QList<bool>{true} << "1 из 4" << "25,00" << "100,00" << 2;
    QTest::newRow("three of four reached, one right")
        << QList<int>{4} << QList<bool>{true, false, false} << "3 из 4" << "25,00" << "33,33" << 2;
    QTest::newRow("every question posed reached")
        << QList<int>{4} << QList<bool>{true, true, true, false} << "4 из 4" << "75,00" << "75,00" << 4;
    QTest::newRow("nothing right") << QList<int>{5} << QList<bool>{false, false} << "2 из 5" << "0,00" << "0,00" << 2;
    QTest::newRow("two files of the test agree")
        << QList<int>{4, 4} << QList<bool>{true, true} << "2 из 4" << "50,00" << "100,00" << 3;
    // The files say 4 and 5, so neither is taken as the total. The percentage falls back to the
    // answers reached, 2 of 2, and the "из" part is dropped.
    QTest::newRow("two files of the test disagree: the count is not known")
        << QList<int>{4, 5} << QList<bool>{true, true} << "2" << "100,00" << "100,00" << 5;
    QTest::newRow("no test: the count is not known")
        << QList<int>{} << QList<bool>{true} << "1" << "100,00" << "100,00" << 5;
    // Three questions reached cannot come from a test that poses two, so the test's present count
    // is not used: 3 of 3 gives 100, not 150.
    QTest::newRow("reached further than the test now poses")
        << QList<int>{2} << QList<bool>{true, true, true} << "3" << "100,00" << "100,00" << 5;
}

// The journal counts over the questions an attempt posed where its test is
// known, beside the record's own percentage: the rows, the workbook, the
// marks' summary and the question analysis alike.
void TestJournalExports::marksOverTheQuestionsPosed()
{
    QFETCH(QList<int>, kols);
    QFETCH(QList<bool>, rights);
    QFETCH(QString, answered);
    QFETCH(QString, percent);
    QFETCH(QString, report);
    QFETCH(int, mark);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Serves to make the answers even in the row with no test file, where the count posed falls
    // back to 6. It is not written to disk itself.
    const TTest physics = testRecord(QStringLiteral("Физика"), 6, {}, kols.value(0, 6));
    for (int f = 0; f < kols.size(); ++f)
        writeRecord(dir.filePath(QStringLiteral("T/%1.tst").arg(f)), testRecord(QStringLiteral("Физика"), 6, {}, kols.at(f)));
    QList<int> questions;
    for (int q = 1; q <= rights.size(); ++q)
        questions.append(q);
    writeRecord(dir.filePath("R/a.tst"), resultRecord(QStringLiteral("Петров"), answersTo(physics, questions, rights)));
    // With no test files the loop above writes nothing into T, and the folder still has to be
    // there for the loader.
    QDir().mkpath(dir.filePath("T"));
    const Journal j = loadJournal({{dir.filePath("R")}, {dir.filePath("T")}});
    QCOMPARE(j.attempts.size(), 1);
    // Two files of the test that disagree on the count still identify the test. Only the row
    // without files leaves the attempt with none.
    QCOMPARE(j.attempts.at(0).test() >= 0, !kols.isEmpty());

    const QStringList row = journalRow(j, 0, Grades{});
    QCOMPARE(row.at(QuestionsColumn), answered);
    QCOMPARE(row.at(PercentColumn), percent);
    QCOMPARE(row.at(ReportPercentColumn), report);
    QCOMPARE(row.at(MarkColumn), QString::number(mark));

    QString why;
    const QByteArray bytes = journalXlsx(j, {0}, Grades{}, &why);
    QVERIFY2(!bytes.isEmpty(), qPrintable(why));
    writeFile(dir.filePath("out.xlsx"), bytes);
    const XlsxSheet sheet = XlsxBook(dir.filePath("out.xlsx")).sheet(1);
    QCOMPARE(sheet.cells.value("I2").value, answered);
    // The cell holds the unrounded number, so it goes through percentText to be compared with the
    // two-decimal text of the table.
    QCOMPARE(percentText(sheet.cells.value("K2").value.toDouble()), percent);
    QCOMPARE(percentText(sheet.cells.value("L2").value.toDouble()), report);
    QCOMPARE(sheet.cells.value("M2").value, QString::number(mark));

    // Four counters for the marks 2 to 5, so mark m is counted at index m - 2; a mark 4 gives {0,
    // 0, 1, 0}.
    std::array<int, 4> marks{};
    marks[mark - 2] = 1;
    QCOMPARE(markCounts(j, {0}, Grades{}), marks);
    QCOMPARE(percentText(*meanPercent(j, {0})), percent);
    // Without a test file the catalog has no test 0 to analyse. With one attempt the mean is that
    // attempt's own percentage.
    if (!kols.isEmpty())
        QCOMPARE(percentText(*analyseTest(j, 0, {0}).mean), percent);
}

void TestJournalExports::xlsxCellsAndSheets()
{
    QString why;
    const QByteArray bytes = journalXlsx(m_journal, allAttempts(m_journal), Grades{}, &why);
    QVERIFY2(!bytes.isEmpty(), qPrintable(why));
    writeFile(path("out/journal.xlsx"), bytes);
    const XlsxBook book(path("out/journal.xlsx"));

    // One sheet for the attempts and one for each test they were matched to. Яшин's attempt has no
    // test and adds no sheet.
    QCOMPARE(book.sheetNames, (QStringList{"Попытки", "Вопросы Химия"}));
    const XlsxSheet attempts = book.sheet(1);
    QCOMPARE(attempts.frozenPane, QStringLiteral("frozen 1"));
    QCOMPARE(attempts.autoFilter, QStringLiteral("A1:O4"));
    const QStringList header = journalHeader();
    for (int c = 0; c < header.size(); ++c) {
        // One letter per column is enough for the 15 headings, A to O; past Z this way of building
        // the reference would no longer work.
        const XlsxCell cell = attempts.cells.value(QChar('A' + c) + QStringLiteral("1"));
        QCOMPARE(cell.value, header.at(c));
        QVERIFY(book.isBold(cell.style));
    }
    // Петров's row is the second attempt.
    auto cell = [&](const char *ref) { return attempts.cells.value(QLatin1String(ref)); };
    QCOMPARE(cell("A3").value, QStringLiteral("Петров"));
    // Type "s" marks a shared string. An empty type, expected below for dates and counts, means a
    // number, which a spreadsheet can sort and add up.
    QCOMPARE(cell("A3").type, QStringLiteral("s"));
    QVERIFY(!book.isBold(cell("A3").style));
    QCOMPARE(cell("D3").value, QStringLiteral("uchenik07")); // from the text report
    QCOMPARE(cell("D3").type, QStringLiteral("s"));
    QCOMPARE(cell("D2").value, QString()); // no report: no account
    QCOMPARE(cell("F3").type, QString()); // 05.03.2024: day 45356 since 30.12.1899
    QCOMPARE(cell("F3").value.toDouble(), 45356.0);
    QCOMPARE(book.numberFormat(cell("F3").style), QStringLiteral("dd.mm.yyyy"));
    // A time of day is stored as a fraction of a day: 10:15:30 is 36930 of 86400 seconds.
    QCOMPARE(cell("G3").value.toDouble() * 86400, 10 * 3600 + 15 * 60 + 30.0);
    QCOMPARE(book.numberFormat(cell("G3").style), QStringLiteral("hh:mm:ss"));
    QVERIFY(qFuzzyCompare(cell("H3").value.toDouble() * 86400, 12 * 60 + 5.0));
    // The brackets around h make a spreadsheet show total hours, so the 25 hours in H2 read
    // 25:00:00 instead of 1:00:00.
    QCOMPARE(book.numberFormat(cell("H3").style), QStringLiteral("[h]:mm:ss"));
    QCOMPARE(cell("H2").value.toDouble() * 24, 25.0); // a day and an hour
    for (const char *ref : {"J3", "K3", "L3", "M3"})
        QCOMPARE(cell(ref).type, QString());
    QCOMPARE(cell("I3").value, QStringLiteral("3 из 3"));
    QCOMPARE(cell("I3").type, QStringLiteral("s"));
    QCOMPARE(cell("J3").value, QStringLiteral("2"));
    // The full 66,666… is stored, and the number format alone cuts it to two decimals on screen.
    QCOMPARE(cell("K3").value.toDouble(), 200.0 / 3);
    QCOMPARE(book.numberFormat(cell("K3").style), QStringLiteral("0.00"));
    QCOMPARE(cell("L3").value.toDouble(), 200.0 / 3);
    QCOMPARE(book.numberFormat(cell("L3").style), QStringLiteral("0.00"));
    QCOMPARE(cell("M3").value, QStringLiteral("3"));
    // О'Нил reached one question of three: a third, and the mark 2, beside the report's 100.
    QCOMPARE(cell("I2").value, QStringLiteral("1 из 3"));
    QCOMPARE(cell("K2").value.toDouble(), 100.0 / 3);
    QCOMPARE(cell("L2").value.toDouble(), 100.0);
    QCOMPARE(cell("M2").value, QStringLiteral("2"));
    QCOMPARE(cell("E4").value, QString()); // Яшин: no test
    QVERIFY(cell("N4").value.startsWith(QStringLiteral("тест не найден")));

    const XlsxSheet questions = book.sheet(2);
    QCOMPARE(questions.frozenPane, QStringLiteral("frozen 1"));
    // The filter covers the header and the three questions only, so sorting or filtering leaves
    // the summary rows below them in place.
    QCOMPARE(questions.autoFilter, QStringLiteral("A1:L4"));
    QCOMPARE(questions.cells.value("B1").value, QStringLiteral("Вопрос"));
    QVERIFY(book.isBold(questions.cells.value("B1").style));
    // Question 1: posed to Петров (wrong, variant 3) and О'Нил (right, variant 1).
    QCOMPARE(questions.cells.value("A2").value, QStringLiteral("1"));
    QCOMPARE(questions.cells.value("B2").value, QStringLiteral("Вопрос 1"));
    QCOMPARE(questions.cells.value("C2").value, QStringLiteral("2"));
    // One right of two answers, kept as the fraction 0,5 and not as 50.
    QCOMPARE(questions.cells.value("E2").value.toDouble(), 0.5);
    QCOMPARE(questions.cells.value("E2").type, QString());
    QCOMPARE(questions.cells.value("F2").value, QStringLiteral("1"));
    QCOMPARE(questions.cells.value("H2").value, QStringLiteral("1"));
    QCOMPARE(questions.cells.value("J2").value, QStringLiteral("1"));
    // Below the questions: the count of attempts is a whole number («Попыток 2», not 2.00),
    // and with so few attempts the questions are not judged, which the sheet says.
    QCOMPARE(questions.cells.value("B7").value, QStringLiteral("Попыток"));
    // Two and not three: Яшин's attempt belongs to no test and is left out of this analysis.
    QCOMPARE(questions.cells.value("C7").value, QStringLiteral("2"));
    QCOMPARE(book.numberFormat(questions.cells.value("C7").style), QString());
    QCOMPARE(book.numberFormat(questions.cells.value("C8").style), QStringLiteral("0.00")); // the mean percentage
    QCOMPARE(questions.cells.value("L2").value, QStringLiteral("судить рано: 2 ответа, нужно хотя бы 10"));
    QVERIFY(questions.cells.value("B12").value.contains(QStringLiteral("хотя бы 10 ответов")));
}

void TestJournalExports::sheetNames_data()
{
    QTest::addColumn<QStringList>("wanted");
    QTest::addColumn<QStringList>("names");

    // Each forbidden character becomes one underscore, so "]:" turns into two.
    QTest::newRow("forbidden characters")
        << QStringList{"Вопросы [7/8]: что?*"} << QStringList{"Вопросы _7_8__ что__"};
    // The first 31 characters end in the space after "название"; it is trimmed as well, which
    // leaves 30.
    QTest::newRow("cut to 31") << QStringList{"Вопросы Очень длинное название теста по химии"}
                               << QStringList{"Вопросы Очень длинное название"};
    // The third name cannot take (2), because "вопросы химия (2)" already has it when case is
    // ignored. Each name keeps its own case.
    QTest::newRow("unique without regard to case")
        << QStringList{"Вопросы Химия", "вопросы химия", "Вопросы Химия"}
        << QStringList{"Вопросы Химия", "вопросы химия (2)", "Вопросы Химия (3)"};
    QTest::newRow("apostrophes at the ends") << QStringList{"'Тест'"} << QStringList{"Тест"};
    QTest::newRow("nothing left") << QStringList{""} << QStringList{"Лист"};
}

void TestJournalExports::sheetNames()
{
    QFETCH(QStringList, wanted);
    QFETCH(QStringList, names);
    QStringList taken;
    QStringList got;
    // The loop adds nothing to taken itself: sheetName records each name it gives out, and that is
    // how the next call knows what is in use.
    for (const QString &w : wanted)
        got.append(sheetName(w, taken));
    QCOMPARE(got, names);
    // Excel allows 31 characters in a sheet name, and a suffix such as " (2)" has to fit within
    // them.
    for (const QString &n : got)
        QVERIFY(n.size() <= 31);
}

void TestJournalExports::outputFiles()
{
    // The result is the reason for a failure, or an empty string on success. A missing folder is
    // reported by its path, not created.
    QCOMPARE(writeOutputFile(path("nowhere/x.csv"), "a"), QStringLiteral("папки %1 нет").arg(path("nowhere")));
    QDir().mkpath(path("out/dir.csv"));
    QCOMPARE(writeOutputFile(path("out/dir.csv"), "a"), QStringLiteral("это папка, а не файл"));
    QCOMPARE(writeOutputFile(path("out/x.csv"), "first"), QString());
    QCOMPARE(writeOutputFile(path("out/x.csv"), "second"), QString());
    QCOMPARE(fileBytes(path("out/x.csv")), QByteArray("second"));
    // A file the teacher made read-only is not replaced.
    QVERIFY(QFile::setPermissions(path("out/x.csv"), QFileDevice::ReadOwner | QFileDevice::ReadOther));
    QCOMPARE(writeOutputFile(path("out/x.csv"), "third"), QStringLiteral("файл защищён от записи"));
    // The refusal must also leave the old content untouched, so the bytes are read again and not
    // just the message.
    QCOMPARE(fileBytes(path("out/x.csv")), QByteArray("second"));
    // Hidden files are listed too, so a temporary file left behind by a write would show up here.
    // The list counts journal.xlsx, which xlsxCellsAndSheets writes, so that slot has to run
    // before this one; dir.csv is a folder and is not listed.
    QCOMPARE(QDir(path("out")).entryList(QDir::Files | QDir::Hidden), (QStringList{"journal.xlsx", "x.csv"}));
}

void TestJournalExports::neverIntoTheFoldersRead_data()
{
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("holder");

    QTest::newRow("in a results folder") << "R/j.csv" << "R";
    QTest::newRow("beneath a test folder") << "T/sub/j.csv" << "T";
    // The path begins with "out" as text but leads into R, so it has to be resolved before it is
    // compared.
    QTest::newRow("through ..") << "out/../R/j.csv" << "R";
    QTest::newRow("through a link") << "linkR/j.csv" << "R";
    // "R2" begins with "R", so comparing bare text prefixes would wrongly place this file in R;
    // whole folder names have to match.
    QTest::newRow("a folder named alike") << "R2/j.csv" << "";
    QTest::newRow("elsewhere") << "out/j.csv" << "";
}

void TestJournalExports::neverIntoTheFoldersRead()
{
    QFETCH(QString, out);
    QFETCH(QString, holder);
    // Runs for every row of the table. The link made for the first row stays in the shared folder
    // and serves the rest.
    QFile::link(path("R"), path("linkR"));
    const QStringList folders{path("R"), path("T")};
    // The answer is the folder as given in the list: for linkR/j.csv it is R, not linkR. An empty
    // result means that no source folder holds the file.
    QCOMPARE(sourceFolderHolding(path(out), folders), holder.isEmpty() ? QString() : path(holder));
}

// Nothing here opens a window, so a core application without a GUI is enough. The moc file is
// included below because the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_GUILESS_MAIN(TestJournalExports)
#include "tst_journal_exports.moc"
