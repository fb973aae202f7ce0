// Which files count as results and tests, and how their values read.

#include "AttemptText.h"
#include "Attempt.h"
#include "DateTimeValue.h"
#include "JournalFixture.h"
#include "RecordText.h"
#include "ResultRecord.h"
#include "TestRecord.h"

#include <QTest>

#include <cmath>
#include <ctime>
#include <cstdlib>
#include <limits>

using namespace journal;

// Qt Test keeps each data column in a QVariant, so the function type has to be known to the
// meta-type system before addColumn and QFETCH can carry it. The alias Damage further down names
// the same type, so this one declaration serves both.
Q_DECLARE_METATYPE(std::function<void(TRezult &)>)

class TestJournalRecords : public QObject {
    Q_OBJECT
private slots:
    void soundResultHasNoProblem();
    void damagedFields_data();
    void damagedFields();
    void wrongLengths_data();
    void wrongLengths();
    void testFiles_data();
    void testFiles();
    void testNameNeverReadsPastItsField();
    void dateAndTimeOfDataTest_data();
    void dateAndTimeOfDataTest();
    void noClockChangeMovesTheTime();
    void durations_data();
    void durations();
    void percentages_data();
    void percentages();
    void attemptRecomputesThePercentage();
};

void TestJournalRecords::soundResultHasNoProblem()
{
    // Two answers, one right and one wrong, with different question numbers: the same record that
    // damagedFields spoils, shown here to be accepted before any damage.
    const TRezult r = resultRecord(QStringLiteral("Петров"), {{3, 2, true}, {1, 4, false}});
    // An empty string means that nothing is wrong. The length is handed over apart from the bytes,
    // because a caller may hold only the beginning of a longer file.
    QCOMPARE(resultProblem(bytesOf(r), ResultFileSize), QString());
}

using Damage = std::function<void(TRezult &)>;

void TestJournalRecords::damagedFields_data()
{
    // Each row pairs a function that spoils a sound record with the exact reason expected. The
    // record is built afresh for each row, so one damage cannot add to another.
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<QString>("reason");

    // 31 is the first length beyond the 30 letters a field holds, so an off-by-one in the limit
    // would show here.
    QTest::newRow("surname too long") << Damage([](TRezult &r) { r.Fam.Length = 31; })
                                      << "повреждённая запись: длина поля «Фамилия» 31 больше 30";
    QTest::newRow("patronymic too long") << Damage([](TRezult &r) { r.Otch.Length = 200; })
                                         << "повреждённая запись: длина поля «Отчество» 200 больше 30";
    // Both filled entries are cleared along with the count. Left in place they would be entries
    // after the count, a damage with a reason of its own, and the row would not show which check
    // answered.
    QTest::newRow("no answers") << Damage([](TRezult &r) { r.DanoOtvetov = 0; r.otvet(1) = {}; r.otvet(2) = {}; })
                                << "повреждённая запись: число ответов 0 вне пределов 1–80";
    QTest::newRow("81 answers") << Damage([](TRezult &r) { r.DanoOtvetov = 81; })
                                << "повреждённая запись: число ответов 81 вне пределов 1–80";
    // otvet() counts from 1, and the reason names the same position: entry 2 is spoiled and "в
    // ответе 2" is reported.
    QTest::newRow("question 0") << Damage([](TRezult &r) { r.otvet(2).NomerVoprosa = 0; })
                                << "повреждённая запись: в ответе 2 номер вопроса 0 вне пределов 1–80";
    QTest::newRow("question 81") << Damage([](TRezult &r) { r.otvet(1).NomerVoprosa = 81; })
                                 << "повреждённая запись: в ответе 1 номер вопроса 81 вне пределов 1–80";
    QTest::newRow("variant 5") << Damage([](TRezult &r) { r.otvet(2).Otvet = 5; })
                               << "повреждённая запись: в ответе 2 выбран вариант 5, а их номера 1–4";
    QTest::newRow("variant 0") << Damage([](TRezult &r) { r.otvet(1).Otvet = 0; })
                               << "повреждённая запись: в ответе 1 выбран вариант 0, а их номера 1–4";
    // Verno is stored as a number, so values other than 0 and 1 can be read from a file; 2 must be
    // refused and not taken for "right".
    QTest::newRow("verno 2") << Damage([](TRezult &r) { r.otvet(1).Verno = 2; })
                             << "повреждённая запись: в ответе 1 отметка верности 2, а не 0 или 1";
    // The count stays 2 while the last of the 80 places is filled, so the check has to run to the
    // end of the array and not stop just after the count.
    QTest::newRow("entry after the count") << Damage([](TRezult &r) { r.otvet(80).Otvet = 1; })
                                           << "повреждённая запись: ответов 2, но заполнен и ответ 80";
    // NaN compares false with every number, so limits of the form "below 0" or "above the maximum"
    // would let it through. It needs a check of its own.
    QTest::newRow("date not a number") << Damage([](TRezult &r) { r.DataTest = std::nan(""); })
                                       << "повреждённая запись: дата теста не является числом";
    // Infinity would also fail the limit of the year 9999; the expected text shows that the check
    // for a number comes first.
    QTest::newRow("date infinite") << Damage([](TRezult &r) { r.DataTest = std::numeric_limits<double>::infinity(); })
                                   << "повреждённая запись: дата теста не является числом";
    QTest::newRow("date negative") << Damage([](TRezult &r) { r.DataTest = -0.5; })
                                   << "повреждённая запись: дата теста отрицательная";
    // 3e6 is a finite number of days beyond 2958465, the day number of 31.12.9999, so the limit is
    // what refuses it.
    QTest::newRow("date past 9999") << Damage([](TRezult &r) { r.DataTest = 3e6; })
                                    << "повреждённая запись: дата теста позже 9999 года";
    // A billionth of a day is less than a tenth of a millisecond: zero is a strict limit, with no
    // tolerance below it.
    QTest::newRow("duration negative") << Damage([](TRezult &r) { r.Vremya = -1e-9; })
                                       << "повреждённая запись: длительность отрицательная";
    QTest::newRow("duration not a number") << Damage([](TRezult &r) { r.Vremya = std::nan(""); })
                                           << "повреждённая запись: длительность не является числом";
    // 1e300 is finite, so it passes the check for a number and must be stopped by the limit of 10
    // 000 days, before anything turns it into hours and minutes.
    QTest::newRow("duration absurd") << Damage([](TRezult &r) { r.Vremya = 1e300; })
                                     << "повреждённая запись: длительность больше 10 000 суток";
}

void TestJournalRecords::damagedFields()
{
    QFETCH(Damage, damage);
    QFETCH(QString, reason);

    TRezult r = resultRecord(QStringLiteral("Петров"), {{3, 2, true}, {1, 4, false}});
    damage(r);
    QCOMPARE(resultProblem(bytesOf(r), ResultFileSize), reason);
}

void TestJournalRecords::wrongLengths_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");

    // One sound record, cut or lengthened by the rows below, so that the length is the only thing
    // wrong with it.
    const QByteArray result = bytesOf(resultRecord(QStringLiteral("Петров"), {{1, 2, true}}));
    QTest::newRow("empty") << QByteArray() << "пустой файл";
    QTest::newRow("cut by one") << result.left(1087) << "файл обрезан: 1087 байт вместо 1088";
    // 1082 takes "байта" where 1087 and 1 take "байт": these rows cover the Russian forms of the
    // noun as well as the lengths.
    QTest::newRow("cut by six") << result.left(1082) << "файл обрезан: 1082 байта вместо 1088";
    QTest::newRow("one byte") << result.left(1) << "файл обрезан: 1 байт вместо 1088";
    QTest::newRow("one byte more") << result + '\0' << "файл длиннее записи результата: 1089 байт вместо 1088";
    // Far shorter than 1088 bytes, yet not called cut: what the bytes look like is judged before
    // their number, so the teacher learns what the file is.
    QTest::newRow("text report")
        << QStringLiteral("Петров Иван Иванович\r\nВопрос 1: ВЕРНО\r\n").toUtf8() << "текстовый файл, а не результат";
    QTest::newRow("test file") << bytesOf(testRecord(QStringLiteral("Химия"), 5)) << "файл теста «Химия», а не результат";
    // Without a name to quote, the reason leaves out the quotation marks too and does not show an
    // empty pair.
    QTest::newRow("test file without a name")
        << bytesOf(testRecord(QString(), 5)) << "файл теста, а не результат";
    // With 0 questions the bytes do not pass as a test, so the file is not called one and only its
    // length is reported.
    QTest::newRow("damaged test file")
        << bytesOf(testRecord(QStringLiteral("Химия"), 0)) << "файл длиннее записи результата: 102756 байт вместо 1088";
}

void TestJournalRecords::wrongLengths()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    // At most TestFileSize bytes are passed, but the full size. The reasons therefore speak of the
    // file's real length even where the bytes were capped.
    QCOMPARE(resultProblem(bytes.left(TestFileSize), bytes.size()), reason);
}

void TestJournalRecords::testFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("problem");

    const QByteArray test = bytesOf(testRecord(QStringLiteral("Химия"), 5));
    QTest::newRow("sound") << test << "";
    // Bytes after the end of a test are tolerated, unlike those after a result record: 102760
    // bytes are read as the first 102756.
    QTest::newRow("longer is read like the runner reads it") << test + "tail" << "";
    QTest::newRow("cut") << test.left(TestFileSize - 1) << "файл короче теста: 102755 байт вместо 102 756";
    QTest::newRow("cut by two") << test.left(TestFileSize - 2) << "файл короче теста: 102754 байта вместо 102 756";
    QTest::newRow("results file") << bytesOf(resultRecord(QStringLiteral("П"), {{1, 1, true}}))
                                  << "файл короче теста: 1088 байт вместо 102 756";
    QTest::newRow("no questions") << bytesOf(testRecord(QStringLiteral("Химия"), 0))
                                  << "число вопросов в тесте 0, а должно быть от 1 до 80";
    QByteArray many = test;
    // The number of questions is put straight into byte 1 of the copy. Writing through the index
    // detaches the shared array, so the sound rows above keep their bytes.
    many[1] = char(81);
    QTest::newRow("81 questions") << many << "число вопросов в тесте 81, а должно быть от 1 до 80";
}

void TestJournalRecords::testFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);
    QCOMPARE(testProblem(bytes.left(TestFileSize), bytes.size()), problem);
}

void TestJournalRecords::testNameNeverReadsPastItsField()
{
    TTest t = testRecord(QStringLiteral("Физика"), 3);
    t.NameTest.Length = 255; // the length byte of a damaged file
    std::memset(t.NameTest.Text, 'A', sizeof t.NameTest.Text);
    // A different letter in another field of the record: a read that followed the length of 255
    // out of the name would no longer give exactly thirty letters A.
    t.KolMin = 'B';
    QCOMPARE(fieldText(t.NameTest), QString(30, QLatin1Char('A')));
    // The title prefers the name in the record to the file's name as long as the record has one.
    QCOMPARE(testTitle(t, QStringLiteral("/x/Опыт.tst")), QString(30, QLatin1Char('A')));
    // An empty name makes the title fall back to the file's name, without its folder and its
    // extension.
    t.NameTest.Length = 0;
    QCOMPARE(testTitle(t, QStringLiteral("/x/Опыт.tst")), QStringLiteral("Опыт"));
}

void TestJournalRecords::dateAndTimeOfDataTest_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("time");

    // The value counts days from 30.12.1899, and its fraction is the part of the day gone by: 0.5
    // is noon, 0.25 is 6:00.
    QTest::newRow("the first day") << 0.0 << QDate(1899, 12, 30) << QTime(0, 0);
    QTest::newRow("noon") << 45356.5 << QDate(2024, 3, 5) << QTime(12, 0);
    // 10:15:30.250 is 36930.25 s of 86400: the fraction rounds to the millisecond.
    QTest::newRow("to the millisecond") << 45356 + 36930.25 / 86400 << QDate(2024, 3, 5) << QTime(10, 15, 30, 250);
    // 0.4 ms before midnight rounds to 86400000 ms, a whole day. The time has to become 0:00 and
    // the date move on by one, otherwise the time would be out of range.
    QTest::newRow("last half millisecond rounds into the next day")
        << 45356 + (86400000 - 0.4) / 86400000 << QDate(2024, 3, 6) << QTime(0, 0);
    QTest::newRow("31.12.9999") << 2958465.25 << QDate(9999, 12, 31) << QTime(6, 0);
    // The first day after the last one accepted. A value out of range gives a null date and a null
    // time together, and isValid() must agree.
    QTest::newRow("past 9999") << 2958466.0 << QDate() << QTime();
    QTest::newRow("negative") << -1.0 << QDate() << QTime();
    QTest::newRow("not a number") << std::nan("") << QDate() << QTime();
}

void TestJournalRecords::dateAndTimeOfDataTest()
{
    QFETCH(double, value);
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    const LocalDateTime when = fromDateTimeValue(value);
    QCOMPARE(when.date, date);
    QCOMPARE(when.time, time);
    QCOMPARE(when.isValid(), date.isValid());
}

void TestJournalRecords::noClockChangeMovesTheTime()
{
    // 31 March 2024, 02:30 does not exist in Berlin (clocks jump from 2 to 3);
    // a value stored by a computer in another zone still reads 02:30.
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    // The C library takes up a changed TZ at tzset(), so it is called after setting the zone and
    // again after putting it back.
    tzset();
    // 45356 is 5 March 2024, so 45382 is 26 days later, 31 March; 2.5 / 24 adds two and a half
    // hours.
    const double value = 45382 + 2.5 / 24;
    const LocalDateTime when = fromDateTimeValue(value);
    // The zone is put back before the comparisons, because a failed QCOMPARE leaves the function
    // at once and later tests would run in Berlin's time. A variable that was not set is removed,
    // not set to an empty value.
    if (oldTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    tzset();
    QCOMPARE(when.date, QDate(2024, 3, 31));
    QCOMPARE(when.time, QTime(2, 30));
}

void TestJournalRecords::durations_data()
{
    QTest::addColumn<double>("vremya");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << 0.0 << "0:00:00";
    QTest::newRow("1 h 5 min 7 s") << durationValue(1, 5, 7) << "1:05:07";
    // The rounding is done on the whole number of seconds before it is split: 59.5 becomes 60 and
    // carries into the minutes, never "0:00:60".
    QTest::newRow("rounds up at half a second") << 59.5 / 86400 << "0:01:00";
    QTest::newRow("rounds down below half") << 59.49 / 86400 << "0:00:59";
    // Hours are not wrapped at 24: one day and one hour read 25:00:00, so a long attempt does not
    // look like a short one.
    QTest::newRow("a whole day adds 24 hours") << 1 + durationValue(1, 0, 0) << "25:00:00";
    QTest::newRow("three days") << 3.0 << "72:00:00";
}

void TestJournalRecords::durations()
{
    QFETCH(double, vremya);
    QFETCH(QString, text);
    QCOMPARE(durationText(vremya), text);
}

void TestJournalRecords::percentages_data()
{
    QTest::addColumn<double>("percent");
    QTest::addColumn<QString>("text");

    QTest::newRow("two of three") << 200.0 / 3 << "66,67";
    QTest::newRow("one of three") << 100.0 / 3 << "33,33";
    QTest::newRow("whole") << 100.0 << "100,00";
    QTest::newRow("zero") << 0.0 << "0,00";
}

void TestJournalRecords::percentages()
{
    QFETCH(double, percent);
    QFETCH(QString, text);
    QLocale::setDefault(QLocale(QLocale::English)); // the comma does not come from the locale
    QCOMPARE(percentText(percent), text);
    // The second locale writes a comma by itself; both must give the same text. The default locale
    // belongs to the whole process and stays set after this row.
    QLocale::setDefault(QLocale(QStringLiteral("ru_RU")));
    QCOMPARE(percentText(percent), text);
}

void TestJournalRecords::attemptRecomputesThePercentage()
{
    // Two of three answers are right, so the percentage worked out from them is 66.666…, which the
    // record can hold only rounded or altered.
    TRezult r = resultRecord(QStringLiteral("Петров"), {{3, 2, true}, {1, 4, false}, {2, 1, true}},
                             QDateTime(QDate(2024, 3, 5), QTime(10, 15, 30)));
    r.Procent = 66.67; // rounded by hand: within 0.005 of 66.666…
    Attempt a = attemptFromRecord(r, "key", QStringLiteral("/r/a.tst"));
    QCOMPARE(a.fam, QStringLiteral("Петров"));
    QCOMPARE(a.right, 2);
    // The percentage comes from the answers, 200 / 3, and not from the 66.67 stored in the record.
    QCOMPARE(a.percent, 200.0 / 3);
    QCOMPARE(a.date, QDate(2024, 3, 5));
    QCOMPARE(a.time, QTime(10, 15, 30));
    QVERIFY(!a.procentMismatch());
    // 66.672 lies 0.0053 from 66.6667, just outside the 0.005 that rounding to two decimals can
    // explain; 66.67 lies 0.0033 from it, inside.
    a.storedProcent = 66.672;
    QVERIFY(a.procentMismatch());
    // A difference with NaN is NaN and not greater than anything, so a plain "difference above
    // 0.005" would miss it. It must count as a mismatch.
    a.storedProcent = std::nan("");
    QVERIFY(a.procentMismatch());
}

// Runs the tests under a QCoreApplication: nothing here draws, so no display is needed.
QTEST_GUILESS_MAIN(TestJournalRecords)
#include "tst_journal_records.moc"
