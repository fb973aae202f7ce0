// The rules file beside a test: what the teacher may write, and the message
// for what the keeper cannot take.
#include "TestRules.h"

#include <QTest>

// Makes the optional known to the metatype system, through which addColumn and QFETCH pass their
// values. It has to stand at namespace scope, ahead of its use in the rows.
Q_DECLARE_METATYPE(std::optional<TestRules>)

class TestTestRules : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void writtenTextReadsBack_data();
    void writtenTextReadsBack();
    void pathBesideTheTest();
};

// A row with an empty optional expects a refusal, and its error column then holds a fragment of
// the message. A row with rules expects no message at all.
void TestTestRules::parse_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<std::optional<TestRules>>("rules");
    QTest::addColumn<QString>("error"); // a part of the message

    using O = TestRules::Outcome;
    QTest::newRow("empty file: practice") << QByteArray() << std::optional(TestRules::practice()) << QString();
    QTest::newRow("exam") << QByteArray("попыток = 1\nитог = процент\n")
                          << std::optional(TestRules::exam()) << QString();
    // One text joins everything the parser overlooks: a byte order mark, a comment line, an empty
    // line, CR LF endings, capitals in key and value, and uneven blanks around the equals sign.
    QTest::newRow("blanks, case, CRLF, BOM, comments")
        << QByteArray("\xEF\xBB\xBF# экзамен 9 класса\r\n  Попыток=2 \r\n\r\nИТОГ =   Ничего\r\n")
        << std::optional(TestRules{2, O::Nothing}) << QString();
    QTest::newRow("no limit in words") << QByteArray("попыток = без   ограничений\nитог = статусы")
                                       << std::optional(TestRules{std::nullopt, O::Statuses}) << QString();
    // A missing "попыток" line means no limit, the same as the words for it in the row above.
    QTest::newRow("only the outcome") << QByteArray("итог = ничего") << std::optional(TestRules{std::nullopt, O::Nothing})
                                      << QString();
    QTest::newRow("unknown key") << QByteArray("попыток = 1\nвремя = 10\n") << std::optional<TestRules>()
                                 << QStringLiteral("строка 2: неизвестный ключ «время»");
    QTest::newRow("zero attempts") << QByteArray("попыток = 0") << std::optional<TestRules>()
                                   << QStringLiteral("строка 1: «попыток» — целое число от 1 до 99");
    QTest::newRow("too many attempts") << QByteArray("попыток = 100") << std::optional<TestRules>()
                                       << QStringLiteral("«попыток» — целое число");
    QTest::newRow("words for a number") << QByteArray("попыток = одна") << std::optional<TestRules>()
                                        << QStringLiteral("а не «одна»");
    // The value 1 is within range, but the plus sign alone is enough to refuse it.
    QTest::newRow("a sign") << QByteArray("попыток = +1") << std::optional<TestRules>() << QStringLiteral("«попыток»");
    QTest::newRow("unknown outcome") << QByteArray("итог = оценка") << std::optional<TestRules>()
                                     << QStringLiteral("«итог» — «статусы», «процент» или «ничего», а не «оценка»");
    QTest::newRow("no equals sign") << QByteArray("попыток 1") << std::optional<TestRules>()
                                    << QStringLiteral("нет знака «=»");
    QTest::newRow("a key twice") << QByteArray("итог = ничего\nитог = статусы") << std::optional<TestRules>()
                                 << QStringLiteral("строка 2: ключ «итог» задан второй раз");
    // These bytes spell "попыток" in Windows-1251. EF opens a three-byte sequence in UTF-8 and EE
    // cannot continue it, so decoding fails at the start.
    QTest::newRow("not UTF-8 (Windows-1251)") << QByteArray("\xef\xee\xef\xfb\xf2\xee\xea = 1")
                                              << std::optional<TestRules>() << QStringLiteral("не в кодировке UTF-8");
    QTest::newRow("a control character") << QByteArray("итог = ничего\x01") << std::optional<TestRules>()
                                         << QStringLiteral("недопустимый символ");
    // 5000 number signs would otherwise be one harmless comment line, so only the size limit can
    // refuse them.
    QTest::newRow("larger than a rules file") << QByteArray(5000, '#') << std::optional<TestRules>()
                                              << QStringLiteral("больше 4096 байт");
}

void TestTestRules::parse()
{
    QFETCH(QByteArray, text);
    QFETCH(std::optional<TestRules>, rules);
    QFETCH(QString, error);
    QString told;
    const std::optional<TestRules> read = TestRules::parse(text, &told);
    // Comes before the dereference below: QCOMPARE leaves the function on a mismatch, so *read is
    // reached only when it holds a value.
    QCOMPARE(read.has_value(), rules.has_value());
    if (rules) {
        QVERIFY(*read == *rules);
        QCOMPARE(told, QString());
    } else {
        // contains() is true for an empty string, so a refusing row without a fragment would
        // accept any message.
        QVERIFY2(told.contains(error), qPrintable(told));
    }
}

void TestTestRules::writtenTextReadsBack_data()
{
    QTest::addColumn<int>("attempts"); // 0: no limit
    QTest::addColumn<int>("outcome");
    // Four limits times three outcomes make 12 rows; 1 and 99 are the ends of the range that parse
    // accepts.
    for (int attempts : {0, 1, 3, 99}) {
        // The numbers are cast to Outcome in the test, so a further outcome needs a higher bound
        // here to be covered.
        for (int outcome = 0; outcome < 3; ++outcome)
            QTest::addRow("%d attempts, outcome %d", attempts, outcome) << attempts << outcome;
    }
}

void TestTestRules::writtenTextReadsBack()
{
    QFETCH(int, attempts);
    QFETCH(int, outcome);
    TestRules rules;
    // Zero leaves the member at its default; stored as a number it would be written out and
    // refused by parse.
    if (attempts > 0)
        rules.attempts = attempts;
    rules.outcome = TestRules::Outcome(outcome);
    QString error;
    const std::optional<TestRules> read = TestRules::parse(rules.text(), &error);
    // Shows the parser's own message when the written text is refused, and guards the dereference
    // that follows.
    QVERIFY2(read, qPrintable(error));
    QVERIFY(*read == rules);
}

void TestTestRules::pathBesideTheTest()
{
    // Only the last suffix is exchanged, whatever its case: a.TST gives a.rules, and a.b.tst keeps
    // its inner dot as a.b.rules.
    QCOMPARE(TestRules::pathFor(QStringLiteral("/x/Tests/Алгебра.tst")), QStringLiteral("/x/Tests/Алгебра.rules"));
    QCOMPARE(TestRules::pathFor(QStringLiteral("/x/Tests/a.TST")), QStringLiteral("/x/Tests/a.rules"));
    QCOMPARE(TestRules::pathFor(QStringLiteral("/x/Tests/a.b.tst")), QStringLiteral("/x/Tests/a.b.rules"));
}

// Runs the slots under a QCoreApplication, with no display needed. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestTestRules)
#include "tst_testrules.moc"
