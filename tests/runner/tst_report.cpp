/*
 * Checks the wording, numbers, bytes and file names that Report produces, comparing them with
 * exact expected values. The records are built in memory, mostly by rezultOf(), and no file is
 * written: paths under /lab are only compared as text. Where a result depends on the language, the
 * locale is passed in, so the machine's own settings do not matter. textReportBytes() covers the
 * whole chain, from a record through its lines to the encoded bytes.
 */
#include "Report.h"

#include <QTest>

namespace {

// Makes a record with one answer for each flag; an empty list gives the names alone. Question
// numbers start at 11 so that they cannot be confused with positions, and answers run 2, 3, 4, 1.
// Procent stays zero, so a test that needs it sets it.
TRezult rezultOf(const QList<bool> &verno)
{
    TRezult r = zeroRecord<TRezult>();
    r.Fam.assign(QStringLiteral("Иванов"));
    r.Name.assign(QStringLiteral("Иван"));
    r.Otch.assign(QStringLiteral("Иванович"));
    r.DanoOtvetov = int(verno.size());
    for (int p = 1; p <= verno.size(); ++p) {
        r.otvet(p).NomerVoprosa = 10 + p;
        r.otvet(p).Otvet = p % 4 + 1;
        r.otvet(p).Verno = verno.at(p - 1);
    }
    return r;
}

} // namespace

class TestReport : public QObject {
    Q_OBJECT
private slots:
    void percentages_data();
    void percentages();
    void clientLineOfFullNames();
    void answerLines();
    void textReportBytes();
    void textReportPathIsOneFileBesideTheProgram();
    void textReportNameFitsTheFileSystem_data();
    void textReportNameFitsTheFileSystem();
};

void TestReport::percentages_data()
{
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("given");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("procent");
    QTest::addColumn<QString>("text");

    QTest::newRow("2 of 3") << 2 << 3 << "ru_RU" << 200.0 / 3 << "66,67 %";
    // 3.125 is exact in binary, so this is a true half: rounding half to even would give 3,12
    // instead.
    QTest::newRow("1 of 32: a half rounds up") << 1 << 32 << "ru_RU" << 3.125 << "3,13 %";
    QTest::newRow("0 of 5") << 0 << 5 << "ru_RU" << 0.0 << "0,00 %";
    QTest::newRow("1 of 1") << 1 << 1 << "ru_RU" << 100.0 << "100,00 %";
    QTest::newRow("7 of 9") << 7 << 9 << "ru_RU" << 700.0 / 9 << "77,78 %";
    QTest::newRow("decimal point") << 2 << 3 << "en_US" << 200.0 / 3 << "66.67 %";
}

void TestReport::percentages()
{
    QFETCH(int, right);
    QFETCH(int, given);
    QFETCH(QString, locale);
    QFETCH(double, procent);
    QFETCH(QString, text);

    // The right answers come first: 2 of 3 gives true, true, false.
    QList<bool> verno;
    for (int p = 0; p < given; ++p)
        verno << (p < right);
    const TRezult r = rezultOf(verno);
    QCOMPARE(Report::procent(r), procent);
    QCOMPARE(Report::percentText(Report::procent(r), QLocale(locale)), text);
}

void TestReport::clientLineOfFullNames()
{
    TRezult r = zeroRecord<TRezult>();
    r.Fam.assign(QString(30, QChar(u'Ф')));
    r.Name.assign(QString(30, QChar(u'И')));
    r.Otch.assign(QString(30, QChar(u'О')));
    const QString line = Report::clientLine(r);
    // Three names of 30 letters and two separators of two characters: 90 + 4 = 94, so nothing was
    // cut.
    QCOMPARE(line.size(), 94);
    QCOMPARE(line, QString(30, QChar(u'Ф')) + ", " + QString(30, QChar(u'И')) + ", "
                       + QString(30, QChar(u'О')));
    QCOMPARE(Report::clientLine(rezultOf({})), QStringLiteral("Иванов, Иван, Иванович"));
}

void TestReport::answerLines()
{
    TOtvet o{};
    o.NomerVoprosa = 17;
    o.Otvet = 2;
    o.Verno = 1;
    QCOMPARE(Report::answerLine(o), QStringLiteral("Номер вопроса = 17,  Ответ = 2,  Статус = ВЕРНО"));
    o.Verno = 0;
    QCOMPARE(Report::answerLine(o), QStringLiteral("Номер вопроса = 17,  Ответ = 2,  Статус = НЕВЕРНО"));
}

void TestReport::textReportBytes()
{
    TRezult r = rezultOf({true, false});
    // rezultOf() leaves this at zero; 50 is what one right answer of two comes to.
    r.Procent = 50;
    const QDateTime now(QDate(2026, 12, 15), QTime(13, 5, 7));
    const QByteArray bytes =
        Report::textReportBytes(Report::textReportLines(r, now, QLocale(QStringLiteral("ru_RU"))));

    // Both percent signs in the brackets are part of the expected text, since nothing formats this
    // string.
    const QString expected = QStringLiteral(
        "Дата тестирования: 15.12.2026 13:05:07\r\n"
        "Тест прошел: Иванов, Иван, Иванович\r\n"
        "\r\n"
        "--- Результаты тестирования ----\r\n"
        "Номер вопроса = 11,  Ответ = 2,  Статус = ВЕРНО\r\n"
        "Номер вопроса = 12,  Ответ = 3,  Статус = НЕВЕРНО\r\n"
        "Оценка правильных ответов (%%) = 50,00 %\r\n");
    QCOMPARE(bytes, Cp1251::encode(expected));
    // Single bytes of Windows-1251: "Д" is 0xC4, and no UTF-8 lead bytes.
    QCOMPARE(quint8(bytes.at(0)), quint8(0xC4));
    // One byte for each character, with every line end counted as two on both sides.
    QCOMPARE(bytes.size(), expected.size());
    // The date keeps its Russian form in any language; the time follows the user's.
    QCOMPARE(Report::dateLine(now, QLocale(QStringLiteral("en_US"))),
             QStringLiteral("Дата тестирования: 15.12.2026 1:05:07 PM"));
}

void TestReport::textReportPathIsOneFileBesideTheProgram()
{
    TRezult r = rezultOf({});
    QCOMPARE(Report::textReportPath("/lab", r, QTime(13, 5, 7), QLocale("ru_RU")),
             QStringLiteral("/lab/Rezult_Иванов_Иван_Иванович_13-05-07.txt"));
    // Each slash becomes a hyphen while the dots stay, so names that look like a path still give a
    // single file directly under /lab.
    r.Fam.assign(QStringLiteral("../../etc"));
    r.Otch.assign(QStringLiteral("a/b"));
    QCOMPARE(Report::textReportPath("/lab", r, QTime(9, 0, 0), QLocale("ru_RU")),
             QStringLiteral("/lab/Rezult_..-..-etc_Иван_a-b_09-00-00.txt"));
}

void TestReport::textReportNameFitsTheFileSystem_data()
{
    QTest::addColumn<QString>("letter");
    QTest::addColumn<int>("fam");
    QTest::addColumn<int>("name");
    QTest::addColumn<int>("otch");

    // "Я" takes 2 bytes on disk: three names of 30 fit as they are.
    QTest::newRow("two-byte letters") << "Я" << 30 << 30 << 30;
    // "№" takes 3 bytes: 270 bytes of names alone; the longest part goes first.
    QTest::newRow("three-byte letters") << "№" << 25 << 25 << 25;
}

// The fixed parts of the name take 22 bytes. With "Я" the total is 180 + 22 = 202, within the 249
// checked below, so nothing is cut. With "№" it would be 270 + 22 = 292; cutting the longest part
// each time takes five letters from each name and gives 225 + 22 = 247, while one letter more
// would make 250.
void TestReport::textReportNameFitsTheFileSystem()
{
    QFETCH(QString, letter);
    QFETCH(int, fam);
    QFETCH(int, name);
    QFETCH(int, otch);

    TRezult r = rezultOf({true});
    r.Fam.assign(letter.repeated(30));
    r.Name.assign(letter.repeated(30));
    r.Otch.assign(letter.repeated(30));
    const QString path = Report::textReportPath("/lab", r, QTime(13, 5, 7), QLocale("ru_RU"));
    const QString expected = "Rezult_" + letter.repeated(fam) + '_' + letter.repeated(name) + '_'
                             + letter.repeated(otch) + "_13-05-07.txt";
    QCOMPARE(path, "/lab/" + expected);
    // Room is left for the number a taken name receives.
    QVERIFY(QFile::encodeName(expected).size() <= 255 - 6);
}

QTEST_GUILESS_MAIN(TestReport)
#include "tst_report.moc"
