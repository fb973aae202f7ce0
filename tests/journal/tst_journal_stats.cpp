// Marks and the question analysis, against figures worked out by hand.

#include "Grades.h"
#include "JournalFixture.h"
#include "Matching.h"
#include "QuestionStats.h"
#include "Summary.h"

#include <QTest>

#include <cmath>

using namespace journal;

namespace {

// A journal of one test and the given attempts, every attempt matched to it.
Journal journalOf(const TTest &test, const QList<QList<Given>> &attempts)
{
    // Builds in memory what the program reads from folders. The catalog is filled and finished
    // first, because matchAttempts compares the attempts with the tests in it.
    Journal j;
    j.catalog.add(QStringLiteral("/t/t.tst"), std::make_shared<const TTest>(test));
    j.catalog.finish();
    int n = 0;
    for (const QList<Given> &answers : attempts) {
        // The running number in the surname makes the records differ even where the answers are
        // the same, and with them the keys taken from their bytes. Tests may therefore pass the
        // same answers several times.
        const TRezult r = resultRecord(QStringLiteral("Ученик %1").arg(++n), answers);
        j.attempts.append(attemptFromRecord(r, recordKeyOf(bytesOf(r)), QString()));
    }
    matchAttempts(j.attempts, j.catalog);
    return j;
}

QList<int> all(const Journal &j)
{
    // The analysis takes the rows to count as a list, since the window passes the filtered ones.
    // Here it is each row, 0 to size − 1.
    QList<int> rows;
    for (int i = 0; i < j.attempts.size(); ++i)
        rows.append(i);
    return rows;
}

bool near(std::optional<double> value, double expected)
{
    // A missing figure counts as not near, so a value that was not computed fails the check
    // instead of being dereferenced. The tolerance suits figures worked out to six decimals.
    return value && std::fabs(*value - expected) < 1e-6;
}

} // namespace

class TestJournalStats : public QObject {
    Q_OBJECT
private slots:
    void marksByThreshold_data();
    void marksByThreshold();
    void thresholdsFromText_data();
    void thresholdsFromText();
    void smallTableByHand();
    void judgedOnlyWithEnoughAnswers_data();
    void judgedOnlyWithEnoughAnswers();
    void weakDiscriminationNeedsTenAttempts();
    void kr20OnlyWhenEveryQuestionWasPosed();
    void analysisCountsOnlyTheTestsAttempts();
    void percentBinsAndMarks();
};

void TestJournalStats::marksByThreshold_data()
{
    QTest::addColumn<double>("percent");
    QTest::addColumn<int>("mark");

    QTest::newRow("100") << 100.0 << 5;
    // A threshold belongs to the higher mark: exactly 85 earns a 5, and 84.99 a 4.
    QTest::newRow("85 exactly earns 5") << 85.0 << 5;
    // Built from the numbers of answers, as percentages arise in the program, to show that the
    // division does not land just below the threshold.
    QTest::newRow("17 of 20") << 100.0 * 17 / 20 << 5;
    QTest::newRow("just below 85") << 84.99 << 4;
    QTest::newRow("7 of 10 earns 4") << 100.0 * 7 / 10 << 4;
    QTest::newRow("2 of 3") << 100.0 * 2 / 3 << 3;
    QTest::newRow("1 of 2 earns 3") << 100.0 * 1 / 2 << 3;
    QTest::newRow("just below 50") << 49.999 << 2;
    QTest::newRow("0") << 0.0 << 2;
}

void TestJournalStats::marksByThreshold()
{
    QFETCH(double, percent);
    QFETCH(int, mark);
    // Grades{} holds the default thresholds 85, 70 and 50; what lies below the last of them is a
    // 2.
    QCOMPARE(Grades{}.mark(percent), mark);
}

void TestJournalStats::thresholdsFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    // These two columns are compared only for valid rows; the zeros in the invalid ones fill the
    // place.
    QTest::addColumn<double>("five");
    QTest::addColumn<double>("three");

    QTest::newRow("defaults") << "85,70,50" << true << 85.0 << 50.0;
    QTest::newRow("decimal points and blanks") << "90.5, 75 ,60" << true << 90.5 << 60.0;
    // Equal thresholds are allowed, only a rising order is refused. With 80,80,40 no percentage
    // can earn a 4.
    QTest::newRow("equal thresholds") << "80,80,40" << true << 80.0 << 40.0;
    QTest::newRow("two numbers") << "85,70" << false << 0.0 << 0.0;
    QTest::newRow("ascending") << "50,70,85" << false << 0.0 << 0.0;
    QTest::newRow("above 100") << "101,70,50" << false << 0.0 << 0.0;
    QTest::newRow("negative") << "85,70,-1" << false << 0.0 << 0.0;
    QTest::newRow("a word") << "85,семьдесят,50" << false << 0.0 << 0.0;
    // The comma separates the thresholds, so "85,5" is two numbers and the text has four, not the
    // three needed. Fractions are written with a point.
    QTest::newRow("decimal comma splits") << "85,5,70,50" << false << 0.0 << 0.0;
}

void TestJournalStats::thresholdsFromText()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(double, five);
    QFETCH(double, three);
    const auto grades = parseGrades(text);
    QCOMPARE(grades.has_value(), valid);
    // The thresholds exist only for valid text, so the optional is opened behind this check.
    if (valid) {
        QCOMPARE(grades->five, five);
        QCOMPARE(grades->three, three);
        // text() must write a form that parseGrades reads back to the same thresholds; otherwise
        // stored thresholds would change from one run to the next.
        QCOMPARE(parseGrades(grades->text()), grades);
    }
}

// Test of three questions, keys 1, 2, 3; five attempts, each posed all three
// (in different orders). Right (1) or wrong (0) and the variant chosen:
//
//          Q1     Q2     Q3    right  percent
//   A     1 (1)  1 (2)  1 (3)    3    100
//   B     1 (1)  1 (2)  0 (4)    2     66,67
//   C     1 (1)  0 (3)  0 (4)    1     33,33
//   D     0 (2)  1 (2)  0 (4)    1     33,33
//   E     0 (2)  0 (4)  0 (1)    0      0
//
// Facility: Q1 3/5 = 0,6; Q2 3/5 = 0,6; Q3 1/5 = 0,2 (not below 0,2: no flag).
// Item–rest for Q1: x = 1 1 1 0 0, rest % (Q2, Q3) = 100 50 0 50 0;
//   mean x 0,6, mean y 40; Σdx·dy = 24 + 4 − 16 − 6 + 24 = 30; Σdx² = 1,2;
//   Σdy² = 3600 + 100 + 1600 + 100 + 1600 = 7000; r = 30 / √8400 = 0,327327.
// Q2: x = 1 1 0 1 0, rest (Q1, Q3) = 100 50 50 0 0; Σdx·dy = 30; r = 0,327327.
// Q3: x = 1 0 0 0 0, rest (Q1, Q2) = 100 100 50 50 0; mean y 60;
//   Σdx·dy = 32 − 8 + 2 + 2 + 12 = 40; Σdx² = 0,8; Σdy² = 7000; r = 40 / √5600 = 0,534522.
// Totals 3 2 1 1 0: mean 1,4, variance over n = 5,2 / 5 = 1,04;
//   Σpq = 0,24 + 0,24 + 0,16 = 0,64; KR-20 = 3/2 × (1 − 0,64 / 1,04) = 0,576923.
// Percentages: mean 46,667, median 33,333, SD over n − 1 = 33,333 × √(5,2 / 4) = 38,005848.
void TestJournalStats::smallTableByHand()
{
    const TTest test = testRecord(QStringLiteral("Тройка"), 3, {1, 2, 3});
    // The rows A to E of the table above, each as question, variant chosen and right or not. The
    // order differs between attempts, so the figures must go by question number and not by
    // position.
    const QList<QList<Given>> five{
        {{1, 1, true}, {2, 2, true}, {3, 3, true}},
        {{3, 4, false}, {1, 1, true}, {2, 2, true}},
        {{2, 3, false}, {3, 4, false}, {1, 1, true}},
        {{1, 2, false}, {2, 2, true}, {3, 4, false}},
        {{3, 1, false}, {2, 4, false}, {1, 2, false}},
    };
    const Journal j = journalOf(test, five);
    // The 0 is the test's index in the catalog, which holds just this one.
    const TestFigures f = analyseTest(j, 0, all(j));

    QCOMPARE(f.attempts, 5);
    // 233.33 / 5, that is 700 / 15 = 140 / 3.
    QVERIFY(near(f.mean, 140.0 / 3));
    QVERIFY(near(f.median, 100.0 / 3));
    QVERIFY(near(f.sd, 38.005848));
    QVERIFY(near(f.kr20, 0.576923));
    QCOMPARE(f.kr20Note, QString());

    QCOMPARE(f.questions.size(), 3);
    const QuestionFigures &q1 = f.questions[0], &q2 = f.questions[1], &q3 = f.questions[2];
    QCOMPARE(q1.posed, 5);
    QCOMPARE(q1.right, 3);
    QVERIFY(near(q1.facility, 0.6));
    QVERIFY(near(q2.facility, 0.6));
    QVERIFY(near(q3.facility, 0.2));
    QVERIFY(near(q1.discrimination, 30 / std::sqrt(8400.0)));
    QVERIFY(near(q2.discrimination, 30 / std::sqrt(8400.0)));
    QVERIFY(near(q3.discrimination, 40 / std::sqrt(5600.0)));
    // Place i counts variant i + 1. Question 1 was answered 1, 1, 1, 2, 2, which gives 3, 2, 0, 0.
    QCOMPARE(q1.chosen, (std::array<int, 4>{3, 2, 0, 0}));
    QCOMPARE(q2.chosen, (std::array<int, 4>{0, 3, 1, 1}));
    QCOMPARE(q3.chosen, (std::array<int, 4>{1, 0, 1, 3}));
    QCOMPARE(q3.rightVariant, 3);

    // Five answers to each question are too few to judge it.
    for (const QuestionFigures &q : f.questions) {
        // Question 3 already has a wrong variant chosen more often than the right one, yet with
        // five answers no remark may appear, only the text that it is too early.
        QCOMPARE(q.flags, QStringList());
        QCOMPARE(q.tooFew, QStringLiteral("судить рано: 5 ответов, нужно хотя бы 10"));
    }
    QVERIFY(f.judgeNote.contains(QStringLiteral("хотя бы 10 ответов")));

    // The same five twice: the same facility and discrimination, and now judged.
    const Journal twice = journalOf(test, five + five);
    const TestFigures g = analyseTest(twice, 0, all(twice));
    QVERIFY(near(g.questions[0].facility, 0.6));
    QVERIFY(near(g.questions[2].discrimination, 40 / std::sqrt(5600.0)));
    QCOMPARE(g.questions[0].flags, (QStringList{"вариант 3 не выбрал никто", "вариант 4 не выбрал никто"}));
    QCOMPARE(g.questions[1].flags, QStringList{"вариант 1 не выбрал никто"});
    // Variant 4 was chosen 6 times against 2 for the right variant 3. The facility of exactly 0.2
    // still earns no remark. The order of the remarks is part of the check.
    QCOMPARE(g.questions[2].flags,
             (QStringList{"неверный вариант 4 выбирали чаще верного", "вариант 2 не выбрал никто"}));
    for (const QuestionFigures &q : g.questions)
        QCOMPARE(q.tooFew, QString());
    QCOMPARE(g.judgeNote, QString());
}

void TestJournalStats::judgedOnlyWithEnoughAnswers_data()
{
    QTest::addColumn<int>("students");
    QTest::addColumn<bool>("judged");
    QTest::addColumn<QString>("tooFew");

    // 1, 3 and 9 take three different Russian forms of "ответ"; 9 and 10 stand on either side of
    // the limit.
    QTest::newRow("one student") << 1 << false << "судить рано: 1 ответ, нужно хотя бы 10";
    QTest::newRow("three students") << 3 << false << "судить рано: 3 ответа, нужно хотя бы 10";
    QTest::newRow("nine students") << 9 << false << "судить рано: 9 ответов, нужно хотя бы 10";
    QTest::newRow("ten students") << 10 << true << "";
    QTest::newRow("a class") << 25 << true << "";
}

// Every student answers question 1 right and question 2 wrong with the same
// variant: both deserve remarks, but only once enough have answered them.
void TestJournalStats::judgedOnlyWithEnoughAnswers()
{
    QFETCH(int, students);
    QFETCH(bool, judged);
    QFETCH(QString, tooFew);
    const TTest test = testRecord(QStringLiteral("Пара"), 2, {1, 1});
    QList<QList<Given>> attempts;
    for (int i = 0; i < students; ++i)
        attempts.append({{1, 1, true}, {2, 3, false}});
    const Journal j = journalOf(test, attempts);
    const TestFigures f = analyseTest(j, 0, all(j));
    for (const QuestionFigures &q : f.questions) {
        // Remarks exist exactly when there are enough answers, and "tooFew" is filled exactly when
        // there are not.
        QCOMPARE(!q.flags.isEmpty(), judged);
        QCOMPARE(q.tooFew, tooFew);
    }
    QCOMPARE(f.judgeNote.isEmpty(), judged);
    // The facility of question 1 is 25 / 25 or 10 / 10, above 0.9; in question 2 the wrong variant
    // 3 has all the choices and the right one none.
    if (judged) {
        QVERIFY(f.questions[0].flags.contains(QStringLiteral("слишком лёгкий: лёгкость 1,00 выше 0,9")));
        QVERIFY(f.questions[1].flags.contains(QStringLiteral("неверный вариант 3 выбирали чаще верного")));
    }
}

// Ten attempts of three questions (keys 2, 3, 4): Q1 always right; Q2 and Q3
// right or wrong in the pairs (1,1) ×3, (1,0) ×2, (0,1) ×3, (0,0) ×2. Q2's
// rest is (1 + x3) / 2, so its correlation is that of x2 and x3:
// E[x2·x3] − E[x2]·E[x3] = 0,3 − 0,5 × 0,6 = 0. With a (0,0) attempt less,
// nine remain and the flag must not appear however weak the figure.
void TestJournalStats::weakDiscriminationNeedsTenAttempts()
{
    const TTest test = testRecord(QStringLiteral("Десятка"), 3);
    QList<QList<Given>> attempts;
    // Right or wrong for questions 2 and 3, one pair per attempt. The last pair is (0,0), the one
    // that removeLast() takes away below.
    const QList<QPair<bool, bool>> pairs{{true, true},  {true, true},  {true, true},   {true, false}, {true, false},
                                         {false, true}, {false, true}, {false, true},  {false, false}, {false, false}};
    for (const auto &[x2, x3] : pairs)
        attempts.append(answersTo(test, {1, 2, 3}, {true, x2, x3}));

    const Journal ten = journalOf(test, attempts);
    const TestFigures f = analyseTest(ten, 0, all(ten));
    QVERIFY(near(f.questions[0].facility, 1.0));
    // The right answers to question 1 do not vary, so its correlation would divide by zero. The
    // figure is left empty instead of being 0, which would wrongly read as weak.
    QVERIFY(!f.questions[0].discrimination); // everyone right: "—"
    QVERIFY(f.questions[0].flags.contains("слишком лёгкий: лёгкость 1,00 выше 0,9"));
    QVERIFY(near(f.questions[1].discrimination, 0));
    QVERIFY(f.questions[1].flags.contains("плохо отличает сильных от слабых: различение 0,00 ниже 0,2"));
    // The same sum holds the other way round: the rest for question 3 is (1 + x2) / 2, so its
    // correlation is 0 too.
    QVERIFY(f.questions[2].flags.contains("плохо отличает сильных от слабых: различение 0,00 ниже 0,2"));

    attempts.removeLast();
    const Journal nine = journalOf(test, attempts);
    const TestFigures g = analyseTest(nine, 0, all(nine));
    // With nine attempts the covariance is 3/9 − 5/9 × 6/9 = −1/27 and r about −0.158, still below
    // 0.2. The figure alone would call for the remark; only the number of attempts holds it back.
    QVERIFY(g.questions[1].discrimination && *g.questions[1].discrimination < 0.2);
    for (const QString &flag : g.questions[1].flags)
        QVERIFY2(!flag.startsWith("плохо отличает"), qPrintable(flag));
}

void TestJournalStats::kr20OnlyWhenEveryQuestionWasPosed()
{
    const TTest test = testRecord(QStringLiteral("Четыре"), 4, {}, 3);
    // The first attempt leaves out question 4, the second question 3. KR-20 compares totals over
    // the same questions, so one attempt with a gap is enough to withhold it.
    const Journal partly = journalOf(test, {answersTo(test, {1, 2, 3}, {true, true, false}),
                                            answersTo(test, {4, 2, 1}, {false, true, false})});
    const TestFigures f = analyseTest(partly, 0, all(partly));
    QVERIFY(!f.kr20);
    QCOMPARE(f.kr20Note, QStringLiteral("KR-20 не вычисляется: не каждой попытке были заданы все 4 вопроса теста."));
    // Index 3 is question 4, posed in the second attempt only; question 2 at index 1 was posed in
    // both.
    QCOMPARE(f.questions[3].posed, 1);
    QCOMPARE(f.questions[1].posed, 2);
    QVERIFY(!f.questions[3].discrimination); // one attempt: "—"

    // One attempt with each question posed: now the number of attempts is what is missing. The
    // deviation divides by n − 1, which would be 0.
    const Journal one = journalOf(test, {answersTo(test, {1, 2, 3, 4}, {true, true, false, true})});
    QCOMPARE(analyseTest(one, 0, all(one)).kr20Note, QStringLiteral("KR-20 не вычисляется: нужны хотя бы две попытки."));
    QVERIFY(!analyseTest(one, 0, all(one)).sd);

    // Two right answers each, though to different questions. Equal totals have no variance, and
    // KR-20 divides by the variance.
    const Journal alike = journalOf(test, {answersTo(test, {1, 2, 3, 4}, {true, true, false, false}),
                                           answersTo(test, {4, 3, 2, 1}, {true, true, false, false})});
    QCOMPARE(analyseTest(alike, 0, all(alike)).kr20Note,
             QStringLiteral("KR-20 не вычисляется: у всех попыток одинаковое число верных ответов."));

    const Journal none = journalOf(test, {});
    // Without attempts the questions are still listed, one for each question of the test, but with
    // empty figures and no remarks, so the table can show dashes.
    const TestFigures empty = analyseTest(none, 0, {});
    QCOMPARE(empty.attempts, 0);
    QVERIFY(!empty.mean);
    QCOMPARE(empty.questions.size(), 4);
    QVERIFY(!empty.questions[0].facility);
    QVERIFY(empty.questions[0].flags.isEmpty());
}

void TestJournalStats::analysisCountsOnlyTheTestsAttempts()
{
    const TTest test = testRecord(QStringLiteral("Два"), 2, {1, 1});
    // The third attempt answers question 5, which a test of two questions does not have, so it
    // fits no test and its index is −1.
    Journal j = journalOf(test, {{{1, 1, true}, {2, 1, true}}, {{1, 2, false}, {2, 1, true}}, {{5, 1, true}}});
    QCOMPARE(j.attempts[2].test(), -1);
    // Only the rows given count (the window's filter), and only the test's.
    const TestFigures f = analyseTest(j, 0, {1, 2});
    // Row 0 was not asked for and row 2 belongs to no test. What remains is row 1, with question 1
    // wrong and question 2 right.
    QCOMPARE(f.attempts, 1);
    QCOMPARE(f.questions[0].right, 0);
    QCOMPARE(f.questions[1].right, 1);
}

void TestJournalStats::percentBinsAndMarks()
{
    const TTest test = testRecord(QStringLiteral("Десять"), 10);
    QList<QList<Given>> attempts;
    // 0, 1, 3, 5, 7, 9 and 10 right of 10, and 1 right of 3 reached of the 10
    // posed: 10 %, not the record's 33,33 %.
    for (const int right : {0, 1, 3, 5, 7, 9, 10}) {
        // The first "right" questions are marked right and the others wrong, so the number of
        // right answers sets the percentage directly: 7 gives 70 %.
        QList<bool> pattern;
        for (int i = 0; i < 10; ++i)
            pattern.append(i < right);
        attempts.append(answersTo(test, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, pattern));
    }
    attempts.append(answersTo(test, {1, 2, 3}, {true, false, false}));
    const Journal j = journalOf(test, attempts);
    // Each bin is ten wide and takes its lower limit: 10 % twice falls into bin 1. 100 % has no
    // bin of its own and joins 90 % in the last, which therefore holds 2.
    QCOMPARE(percentBins(j, all(j)), (std::array<int, 10>{1, 2, 0, 1, 0, 1, 0, 1, 0, 2}));
    QCOMPARE(markCounts(j, all(j), Grades{}), (std::array<int, 4>{4, 1, 1, 2})); // 50 % earns 3, 70 % earns 4
    // The places are the marks 2, 3, 4 and 5. With thresholds 100, 90 and 10, the percentages 10,
    // 10, 30, 50 and 70 earn a 3, 90 a 4 and 100 a 5.
    QCOMPARE(markCounts(j, all(j), Grades{100, 90, 10}), (std::array<int, 4>{1, 5, 1, 1}));
    // Rows 0 and 6 are the attempts with 0 % and 100 %. Without rows there is no mean, not a mean
    // of 0.
    QVERIFY(near(meanPercent(j, {0, 6}), 50));
    QVERIFY(!meanPercent(j, {}));
}

// No widgets are used, so a QCoreApplication is enough and the tests run without a display.
QTEST_GUILESS_MAIN(TestJournalStats)
#include "tst_journal_stats.moc"
