// Which test an attempt belongs to, how identical tests merge, and the
// teacher's picks among several.

#include "AttemptText.h"
#include "Choices.h"
#include "JournalFixture.h"
#include "Matching.h"
#include "TestRecord.h"

#include <QTest>

using namespace journal;

namespace {

// Builds an attempt in memory, with nothing written to disk. The record key is taken from the
// record's own bytes, so a test that looks attempts up by key gives them different surnames. The
// path is just a label made from the surname.
Attempt attemptOf(const QList<Given> &answers, const QString &fam = QStringLiteral("Петров"))
{
    const TRezult r = resultRecord(fam, answers);
    return attemptFromRecord(r, recordKeyOf(bytesOf(r)), QStringLiteral("/r/") + fam);
}

// The catalog takes shared pointers to constant tests. Copying here lets a caller go on changing
// its own TTest without touching what the catalog holds.
std::shared_ptr<const TTest> shared(const TTest &t)
{
    return std::make_shared<const TTest>(t);
}

// Keys 1..5 of test "А": 1 2 3 4 1; test "Б" shares questions 1..3 and differs after.
TTest testA()
{
    return testRecord(QStringLiteral("А"), 5, {1, 2, 3, 4, 1});
}

// Differs from test "А" in the key of question 4 (1 instead of 4) and of question 5 (2 instead of
// 1), and in the text of question 4. An attempt that stays within questions 1..3 therefore cannot
// tell the two apart.
TTest testB()
{
    TTest t = testRecord(QStringLiteral("Б"), 5, {1, 2, 3, 1, 2});
    t.vopros(4).Vopros.assign(QStringLiteral("Другой вопрос 4"));
    return t;
}

} // namespace

class TestJournalMatching : public QObject {
    Q_OBJECT
private slots:
    void fitsByAnswerKey_data();
    void fitsByAnswerKey();
    void oneSeveralOrNoTest();
    void identicalTestsCountAsOne_data();
    void identicalTestsCountAsOne();
    void sameNameDifferentTestsAreTold();
    void picksApplyOnlyWhereTheyStillFit();
    void notesSayWhatIsWrong();
};

void TestJournalMatching::fitsByAnswerKey_data()
{
    // Column names and types must agree with the QFETCH lines of fitsByAnswerKey(), which are
    // looked up by name at run time. A Given reads as question, answer, counted right.
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QList<Given>>("answers");
    QTest::addColumn<bool>("fit");

    const QList<int> keys{2, 4, 1};
    // With keys 2, 4, 1: answer 2 to question 1 is the key and counted right, answer 4 to question
    // 3 is not the key and counted wrong, answer 4 to question 2 is the key and counted right. The
    // order in which questions were answered does not matter.
    QTest::newRow("all consistent") << keys << QList<Given>{{1, 2, true}, {3, 4, false}, {2, 4, true}} << true;
    // The first answer agrees with the key, but the test has three questions and the second answer
    // is to question 4. One impossible answer is enough to rule the test out.
    QTest::newRow("question beyond the test") << keys << QList<Given>{{1, 2, true}, {4, 1, false}} << false;
    QTest::newRow("counted right but not the key") << keys << QList<Given>{{1, 3, true}} << false;
    // The mismatch the other way round: 4 is the key of question 2, so a test with this key would
    // have counted the answer right.
    QTest::newRow("the key counted wrong") << keys << QList<Given>{{2, 4, false}} << false;
    QTest::newRow("the last question") << keys << QList<Given>{{3, 1, true}} << true;
    // No answer from 1 to 4 can equal 7, so both answers being counted wrong agrees with the key.
    // The row below turns this round: with key 0, an answer counted right cannot come from this
    // test.
    QTest::newRow("key outside 1..4: every answer wrong")
        << QList<int>{7, 4, 1} << QList<Given>{{1, 1, false}, {1, 4, false}} << true;
    QTest::newRow("key outside 1..4 counted right") << QList<int>{0, 4, 1} << QList<Given>{{1, 1, true}} << false;
}

void TestJournalMatching::fitsByAnswerKey()
{
    QFETCH(QList<int>, keys);
    QFETCH(QList<Given>, answers);
    QFETCH(bool, fit);

    TestCatalog catalog;
    catalog.add(QStringLiteral("/t/t.tst"), shared(testRecord(QStringLiteral("Т"), int(keys.size()), keys)));
    QCOMPARE(fits(attemptOf(answers), catalog.at(0)), fit);
}

void TestJournalMatching::oneSeveralOrNoTest()
{
    TestCatalog catalog;
    catalog.add(QStringLiteral("/t/a.tst"), shared(testA()));
    catalog.add(QStringLiteral("/t/b.tst"), shared(testB()));
    catalog.finish();
    QList<Attempt> attempts{
        attemptOf({{1, 1, true}, {2, 3, false}, {3, 3, true}}),  // 1..3 alike in both
        attemptOf({{4, 4, true}, {1, 1, true}}),                  // A's key at 4
        attemptOf({{4, 1, true}, {5, 2, true}}),                  // B's key at 4 and 5
        attemptOf({{2, 2, false}}),                               // right, counted wrong: neither
        attemptOf({{6, 1, false}}),                               // no test has question 6
    };
    // Attempt 0 fits both tests, so this pick of index 1 must survive matching and decide test().
    attempts[0].chosen = 1;
    attempts[1].chosen = 1; // a pick that does not fit is dropped
    matchAttempts(attempts, catalog);

    // The numbers in fits are positions in the catalog: 0 is "А" and 1 is "Б", in the order they
    // were added.
    QCOMPARE(attempts[0].fits, (QList<int>{0, 1}));
    QCOMPARE(attempts[0].test(), 1);
    QCOMPARE(attempts[1].fits, QList<int>{0});
    // Answer 4 to question 4 was counted right, which fits key 4 of "А" but not key 1 of "Б". The
    // preset pick of 1 is reset to -1, and test() falls back to the single fit.
    QCOMPARE(attempts[1].chosen, -1);
    QCOMPARE(attempts[1].test(), 0);
    QCOMPARE(attempts[2].fits, QList<int>{1});
    QCOMPARE(attempts[3].fits, QList<int>{});
    // With no fit test() gives -1, the same value as for an attempt that fits several tests with
    // none picked.
    QCOMPARE(attempts[3].test(), -1);
    QCOMPARE(attempts[4].fits, QList<int>{});
}

// Lets a function travel through a test data table as a column value. The macro has to stand at
// file scope, outside any namespace.
Q_DECLARE_METATYPE(std::function<void(TTest &)>)
using Change = std::function<void(TTest &)>;

void TestJournalMatching::identicalTestsCountAsOne_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("same");

    // Name, time limit, number of questions posed and alignment bytes do not take part in the
    // comparison, so a renamed copy with other settings still counts as the same test.
    QTest::newRow("another name, minutes and count posed") << Change([](TTest &t) {
        t.NameTest.assign(QStringLiteral("Копия"));
        t.KolMin = 3;
        t.Kol = 1;
        t.Alignment[0] = 9;
    }) << true;
    // Assigning a longer text and then the original one may leave remains behind the end of the
    // text, and slot 9 lies beyond the five questions. Neither may make the tests differ.
    QTest::newRow("tails after the texts and slots after the last question") << Change([](TTest &t) {
        t.vopros(2).Vopros.assign(QStringLiteral("Вопрос 2 с длинным хвостом"));
        t.vopros(2).Vopros.assign(QStringLiteral("Вопрос 2"));
        t.vopros(9).Vopros.assign(QStringLiteral("брошенный"));
        t.vopros(9).PravOtvet = 3;
    }) << true;
    QTest::newRow("another key") << Change([](TTest &t) { t.vopros(3).PravOtvet = 1; }) << false;
    QTest::newRow("another variant text") << Change([](TTest &t) { t.vopros(1).Variant4.assign(QStringLiteral("x")); })
                                          << false;
    QTest::newRow("another question text") << Change([](TTest &t) { t.vopros(5).Vopros.assign(QStringLiteral("?")); })
                                           << false;
    // The questions themselves stay untouched; raising the count from 5 to 6 is enough to make
    // another test.
    QTest::newRow("one question more") << Change([](TTest &t) { t.VsegoVopros = 6; }) << false;
}

void TestJournalMatching::identicalTestsCountAsOne()
{
    QFETCH(Change, change);
    QFETCH(bool, same);

    TTest copy = testA();
    change(copy);
    TestCatalog catalog;
    catalog.add(QStringLiteral("/t/a.tst"), shared(testA()));
    catalog.add(QStringLiteral("/u/copy.tst"), shared(copy));
    catalog.finish();
    QCOMPARE(catalog.size(), same ? 1 : 2);
    if (same) {
        QCOMPARE(catalog.at(0).name, QStringLiteral("А")); // the first file names it
        QCOMPARE(catalog.at(0).files, (QStringList{"/t/a.tst", "/u/copy.tst"}));
    } else {
        // Test keys must differ wherever tests do, because applyChoices() finds the picked test by
        // its key.
        QVERIFY(catalog.at(0).key != catalog.at(1).key);
        QCOMPARE(catalog.at(1).files, QStringList{"/u/copy.tst"});
    }
}

// Two tests share a name but have different answer keys, so they stay separate entries. The file
// name is added in brackets to tell them apart, while a name that occurs once stays as it is.
void TestJournalMatching::sameNameDifferentTestsAreTold()
{
    TestCatalog catalog;
    catalog.add(QStringLiteral("/t/химия-1.tst"), shared(testRecord(QStringLiteral("Химия"), 3, {1, 1, 1})));
    catalog.add(QStringLiteral("/t/химия-2.tst"), shared(testRecord(QStringLiteral("Химия"), 3, {2, 2, 2})));
    catalog.add(QStringLiteral("/t/физика.tst"), shared(testRecord(QStringLiteral("Физика"), 3)));
    catalog.finish();
    QCOMPARE(catalog.at(0).name, QStringLiteral("Химия (химия-1.tst)"));
    QCOMPARE(catalog.at(1).name, QStringLiteral("Химия (химия-2.tst)"));
    QCOMPARE(catalog.at(2).name, QStringLiteral("Физика"));
}

void TestJournalMatching::picksApplyOnlyWhereTheyStillFit()
{
    Journal journal;
    journal.catalog.add(QStringLiteral("/t/a.tst"), shared(testA()));
    journal.catalog.add(QStringLiteral("/t/b.tst"), shared(testB()));
    // This third test has two questions with keys 1 and 2. It fits an attempt with answer 1 to
    // question 1, and drops out as soon as question 3 or 5 is answered.
    journal.catalog.add(QStringLiteral("/t/c.tst"), shared(testRecord(QStringLiteral("В"), 2, {1, 2})));
    journal.catalog.finish();
    journal.attempts = {attemptOf({{1, 1, true}}, QStringLiteral("Первый")),
                        attemptOf({{1, 1, true}, {3, 3, true}}, QStringLiteral("Второй")),
                        attemptOf({{5, 1, true}}, QStringLiteral("Третий"))};
    matchAttempts(journal.attempts, journal.catalog);
    QCOMPARE(journal.attempts[0].fits, (QList<int>{0, 1, 2}));
    QCOMPARE(journal.attempts[1].fits, (QList<int>{0, 1}));
    QCOMPARE(journal.attempts[2].fits, QList<int>{0});

    // A pick joins a record key to a test key rather than to catalog positions, so it does not
    // depend on the order in which files were loaded.
    const Choices choices{{journal.attempts[0].recordKey, journal.catalog.at(2).key},
                          {journal.attempts[1].recordKey, journal.catalog.at(2).key}, // no longer fits
                          {journal.attempts[2].recordKey, journal.catalog.at(1).key}}; // not ambiguous
    // Has to follow matchAttempts(), since a pick is weighed against the fits found there.
    applyChoices(journal, choices);
    QCOMPARE(journal.attempts[0].test(), 2);
    // The pick names a test with no question 3, so it is ignored and the attempt stays ambiguous
    // between 0 and 1. Below, the third attempt keeps its single fit 0 although the pick names 1.
    QCOMPARE(journal.attempts[1].test(), -1);
    QCOMPARE(journal.attempts[2].test(), 0);
}

void TestJournalMatching::notesSayWhatIsWrong()
{
    Journal journal;
    journal.catalog.add(QStringLiteral("/t/a.tst"), shared(testA()));
    journal.catalog.add(QStringLiteral("/t/b.tst"), shared(testB()));
    journal.catalog.finish();
    // One attempt for each outcome: the first fits both tests, the second only "А" through key 4
    // of question 4, the third neither, as no test has a question 7.
    journal.attempts = {attemptOf({{1, 1, true}}), attemptOf({{4, 4, true}}), attemptOf({{7, 1, true}})};
    matchAttempts(journal.attempts, journal.catalog);
    const TestCatalog &c = journal.catalog;
    Attempt &ambiguous = journal.attempts[0];

    // While the test is undecided there is no question count to measure against, so the note says
    // nothing of an early end.
    QCOMPARE(noteText(ambiguous, c), QStringLiteral("неоднозначно: А, Б"));
    QCOMPARE(testText(ambiguous, c), QString());
    // Chosen, its test poses five questions: one reached is an attempt ended early.
    const QString early = QStringLiteral("завершена на 1 из 5 вопросов, в отчёте ученика 100,00 % (от данных ответов); ");
    ambiguous.chosen = 1;
    QCOMPARE(noteText(ambiguous, c), early + QStringLiteral("тест выбран учителем из: А, Б"));
    QCOMPARE(testText(ambiguous, c), QStringLiteral("Б"));

    // The early end is the sole remark here, so the two characters of the "; " separator are cut
    // off. A single fit needs no remark about the teacher's pick.
    QCOMPARE(noteText(journal.attempts[1], c), early.chopped(2));
    QCOMPARE(testText(journal.attempts[1], c), QStringLiteral("А"));
    // One answer of one is right, which makes 100 %, so a stored 50 contradicts the answers. The
    // first part of the note still says 100,00: that figure comes from the answers, not from the
    // stored value.
    journal.attempts[1].storedProcent = 50;
    QCOMPARE(noteText(journal.attempts[1], c),
             early + QStringLiteral("процент в файле (50,00) не совпадает с ответами: файл изменён вручную"));

    // A stored value that is not a number must be reported in words, and it must count as a
    // mismatch even though comparisons with NaN are false.
    journal.attempts[2].storedProcent = std::nan("");
    QCOMPARE(noteText(journal.attempts[2], c),
             QStringLiteral("тест не найден; процент в файле (не число) не совпадает с ответами: "
                            "файл изменён вручную"));
}

// Matching and note texts need no fonts or windows, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(TestJournalMatching)
#include "tst_journal_matching.moc"
