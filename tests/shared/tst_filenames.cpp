/*
 * Checks the helpers that turn a surname, a clock time or a moment into a file path, display text
 * or a number of days. Qt Test calls a function ending in _data first, then runs its partner once
 * for each row of the table it filled. Rows share no state, so their order does not matter.
 */
#include "DateTimeValue.h"
#include "FileNames.h"

#include <QDir>
#include <QTest>

class TestFileNames : public QObject {
    Q_OBJECT
private slots:
    void resultsPath_data();
    void resultsPath();
    void everyRefusedCharacterBecomesAHyphen();
    void longTimeHasNoTimeZone_data();
    void longTimeHasNoTimeZone();
    void dateTimeValues_data();
    void dateTimeValues();
    void durations_data();
    void durations();
};

void TestFileNames::resultsPath_data()
{
    QTest::addColumn<QString>("fam");
    QTest::addColumn<QString>("path");

    QTest::newRow("plain") << "Иванов" << "/lab/Rezult/Иванов_13-05-07.tst";
    // The first dot and the slash each become a hyphen while the second dot stays, hence "-.-x".
    QTest::newRow("climbing out") << "../x" << "/lab/Rezult/-.-x_13-05-07.tst";
    QTest::newRow("absolute") << "/etc/passwd" << "/lab/Rezult/-etc-passwd_13-05-07.tst";
    QTest::newRow("windows path") << "C:\\x" << "/lab/Rezult/C--x_13-05-07.tst";
    QTest::newRow("blank") << " " << "/lab/Rezult/ _13-05-07.tst";
    // A leading dot would hide the file; dots elsewhere stay.
    QTest::newRow("hidden") << "..x" << "/lab/Rezult/-.x_13-05-07.tst";
    QTest::newRow("one dot") << "." << "/lab/Rezult/-_13-05-07.tst";
    QTest::newRow("inner dot") << "Д.Артаньян" << "/lab/Rezult/Д.Артаньян_13-05-07.tst";
}

void TestFileNames::resultsPath()
{
    QFETCH(QString, fam);
    QFETCH(QString, path);
    // The locale is passed in, so the expected paths do not depend on the settings of the machine.
    const QString built = resultsFilePath("/lab", fam, QTime(13, 5, 7), QLocale("ru_RU"));
    QCOMPARE(built, path);
    // Whatever the surname, the file lies directly in the Rezult folder.
    QCOMPARE(QDir::cleanPath(built + "/.."), QStringLiteral("/lab/Rezult"));
}

void TestFileNames::everyRefusedCharacterBecomesAHyphen()
{
    // Nine refused characters stand between ten letters, so one that was dropped or doubled would
    // show in the result.
    QCOMPARE(safeFileNamePart(QStringLiteral("a/b\\c:d*e?f\"g<h>i|j")),
             QStringLiteral("a-b-c-d-e-f-g-h-i-j"));
    QCOMPARE(safeFileNamePart(QStringLiteral("tab\there\nnew\x7f")), QStringLiteral("tab-here-new-"));
    QCOMPARE(safeFileNamePart(QStringLiteral("Пётр. Иванов-Сидоров, 5!")),
             QStringLiteral("Пётр. Иванов-Сидоров, 5!"));
}

void TestFileNames::longTimeHasNoTimeZone_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");

    QTest::newRow("ru_RU") << "ru_RU" << "13:05:07";
    QTest::newRow("de_DE") << "de_DE" << "13:05:07";
    QTest::newRow("en_US") << "en_US" << "1:05:07 PM";
}

void TestFileNames::longTimeHasNoTimeZone()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QCOMPARE(longTimeText(QTime(13, 5, 7), QLocale(locale)), text);
}

void TestFileNames::dateTimeValues_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<double>("value");

    QTest::newRow("day zero") << QDateTime(QDate(1899, 12, 30), QTime(0, 0)) << 0.0;
    // Day zero is 30 December 1899, so 1 January 1900 is day 2, and noon adds 0.5.
    QTest::newRow("noon of 1 January 1900") << QDateTime(QDate(1900, 1, 1), QTime(12, 0)) << 2.5;
    QTest::newRow("2026-12-15 06:00") << QDateTime(QDate(2026, 12, 15), QTime(6, 0)) << 46371.25;
    // A day has 86,400,000 ms, so 864 ms is 0.00001 of it.
    QTest::newRow("milliseconds count")
        << QDateTime(QDate(1899, 12, 30), QTime(0, 0, 0, 864)) << 0.00001;
}

void TestFileNames::dateTimeValues()
{
    QFETCH(QDateTime, moment);
    QFETCH(double, value);
    // QCOMPARE allows doubles a tiny relative difference, but a value expected to be 0.0 must be
    // exactly zero.
    QCOMPARE(toDateTimeValue(moment), value);
}

void TestFileNames::durations_data()
{
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("s");
    QTest::addColumn<double>("days");

    QTest::newRow("zero") << 0 << 0 << 0 << 0.0;
    // 1 * 3600 + 5 * 60 + 7 = 3907 seconds.
    QTest::newRow("1:5:7") << 1 << 5 << 7 << 3907.0 / 86400;
    QTest::newRow("23:59:59") << 23 << 59 << 59 << 86399.0 / 86400;
    // Hours past 24 do not wrap round: the result is 1 + 1/24, not 1/24.
    QTest::newRow("25 hours keeps the day") << 25 << 0 << 0 << 1.0 + 1.0 / 24;
}

void TestFileNames::durations()
{
    QFETCH(int, h);
    QFETCH(int, m);
    QFETCH(int, s);
    QFETCH(double, days);
    QCOMPARE(durationValue(h, m, s), days);
}

QTEST_GUILESS_MAIN(TestFileNames)
#include "tst_filenames.moc"
