/*
 * Exercises Attempt without a window: the draw, the moves between positions, the clock, the final
 * record and the refusal of unusable tests. A test usually builds a TTest, writes it to a file,
 * loads it and begins, then calls the handlers that a window's buttons and timer would call. What
 * the student would see is read from the shared m_display, what is stored from rezult(). loadTest
 * has to succeed before Generator or begin is called, and a second passes only through calls to
 * TimerTestTimer, so no test waits for real time.
 */
#include "Attempt.h"
#include "FileBytes.h"
#include "ProgramDir.h"
#include "RecordingDisplay.h"
#include "TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <set>

namespace {

// These texts are compared in full, usually as the whole list of messages, so a second message or
// a changed character fails the test.
const QString TimeUp = QStringLiteral("Извините, но время тестирования истекло !");
const QString AllAnswered = QStringLiteral("Спасибо, Вы ответили на все вопросы теста !");
const QString InOrder = QStringLiteral("Отвечайте на вопросы по порядку!");

} // namespace

class TestAttempt : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void drawIsDistinctQuestionsOfTheTest_data();
    void drawIsDistinctQuestionsOfTheTest();
    void drawIsUniform();
    void unseededAttemptsDrawDifferentOrders();
    void startPresentsPositionOne();
    void refusedMovesChangeNothing_data();
    void refusedMovesChangeNothing();
    void singleQuestionTest();
    void jumpRules();
    void jumpToTheNextRaisesTheCount();
    void selectionCarriesOverAndComesBack();
    void answersNameTheQuestionAndItsCorrectness();
    void nextAtTheLastPositionRecordsNothing();
    void zeroMinutesRefusesAtTheStartAndStillStartsTheClock();
    void oneMinuteAcceptsThroughTick59();
    void afterTimeUpOnlyTheTimeMessage();
    void clockDisplay_data();
    void clockDisplay();
    void endTestCompletesTheRecord();
    void durationsKeepHoursBeyondADay();
    void testsThatCannotBeTaken_data();
    void testsThatCannotBeTaken();
    void pictureOrTextByTheQuestion_data();
    void pictureOrTextByTheQuestion();
    void missingPictureStillPresentsThePosition();
    void pictureNameCannotLeaveThePictureFolder();

private:
    QString writeTestFile(const TTest &t, const QString &name = QStringLiteral("t.tst"));
    std::unique_ptr<Attempt> started(const TTest &t, std::uint32_t seed = 7);

    QTemporaryDir m_dir;
    RecordingDisplay m_display;
};

// Runs before each test function and each data row. The folder lasts for the whole run and its
// files stay, but the display is replaced, so its messages, counters and selection start afresh.
void TestAttempt::init()
{
    QVERIFY(m_dir.isValid());
    setProgramDirForTests(m_dir.path());
    makeProgramFolders(m_dir.path());
    m_display = RecordingDisplay();
}

void TestAttempt::cleanup()
{
    setProgramDirForTests(QString());
}

// Tests that keep the default name share one file, and each call replaces what the call before
// wrote.
QString TestAttempt::writeTestFile(const TTest &t, const QString &name)
{
    const QString path = m_dir.filePath(QStringLiteral("Tests/") + name);
    writeTest(path, t);
    return path;
}

// Gives an attempt already standing at position 1. The fixed seed repeats the same draw on each
// run, but tests should still look up poryadok() instead of counting on a certain order. qFatal is
// used because QVERIFY returns without a value and so cannot stand in a function that returns one.
std::unique_ptr<Attempt> TestAttempt::started(const TTest &t, std::uint32_t seed)
{
    auto attempt = std::make_unique<Attempt>(m_display, seed);
    if (const auto error = attempt->loadTest(writeTestFile(t)))
        qFatal("the fixture test did not load: %s", qPrintable(*error));
    attempt->begin();
    return attempt;
}

// The rows cover the edges: everything drawn, one drawn, and 80, the most questions a test may
// hold.
void TestAttempt::drawIsDistinctQuestionsOfTheTest_data()
{
    QTest::addColumn<int>("vsego");
    QTest::addColumn<int>("kol");
    QTest::newRow("5 of 5") << 5 << 5;
    QTest::newRow("3 of 10") << 10 << 3;
    QTest::newRow("1 of 1") << 1 << 1;
    QTest::newRow("80 of 80") << 80 << 80;
    QTest::newRow("1 of 80") << 80 << 1;
}

void TestAttempt::drawIsDistinctQuestionsOfTheTest()
{
    QFETCH(int, vsego);
    QFETCH(int, kol);
    const TTest t = sampleTest(vsego, kol);
    for (std::uint32_t seed = 1; seed <= 30; ++seed) {
        Attempt a(m_display, seed);
        QVERIFY(!a.loadTest(writeTestFile(t)));
        // Generator makes the draw alone, without presenting a question or starting the clock as
        // begin does.
        a.Generator();
        std::set<int> drawn;
        for (int p = 1; p <= kol; ++p) {
            QVERIFY(a.poryadok(p) >= 1 && a.poryadok(p) <= vsego);
            drawn.insert(a.poryadok(p));
        }
        // A set keeps one copy of each number, so a size equal to kol means that no question was
        // drawn twice.
        QCOMPARE(int(drawn.size()), kol);
    }
}

void TestAttempt::drawIsUniform()
{
    // 2 of 5 questions over 10,000 seeds: every question should stand at each
    // position about 2,000 times; a biased draw leaves some far off.
    const TTest t = sampleTest(5, 2);
    // Written once, outside the loop: the 10,000 attempts all load the same file.
    const QString path = writeTestFile(t);
    // Indexed by position and question, both from 1; row 0 and column 0 stay unused.
    int at[3][6] = {};
    for (std::uint32_t seed = 1; seed <= 10000; ++seed) {
        Attempt a(m_display, seed);
        QVERIFY(!a.loadTest(path));
        a.Generator();
        ++at[1][a.poryadok(1)];
        ++at[2][a.poryadok(2)];
    }
    for (int p = 1; p <= 2; ++p)
        for (int q = 1; q <= 5; ++q)
            QVERIFY2(at[p][q] > 1800 && at[p][q] < 2200,
                     qPrintable(QStringLiteral("question %1 at position %2: %3 times")
                                    .arg(q).arg(p).arg(at[p][q])));
}

// With 80 questions the chance that two independent draws agree at all positions is negligible, so
// equal orders would mean that both attempts started from the same seed.
void TestAttempt::unseededAttemptsDrawDifferentOrders()
{
    const QString path = writeTestFile(sampleTest(80, 80));
    Attempt first(m_display), second(m_display);
    QVERIFY(!first.loadTest(path));
    QVERIFY(!second.loadTest(path));
    first.Generator();
    second.Generator();
    bool differ = false;
    for (int p = 1; p <= 80; ++p)
        differ = differ || first.poryadok(p) != second.poryadok(p);
    QVERIFY(differ);
}

void TestAttempt::startPresentsPositionOne()
{
    auto a = started(sampleTest(12, 10));
    const int q = a->poryadok(1);
    QCOMPARE(a->Tek, 1);
    // DanoOtvetov counts the positions reached, not the answers recorded: it is 1 as soon as the
    // first question is shown.
    QCOMPARE(a->DanoOtvetov, 1);
    QCOMPARE(m_display.questionText, QStringLiteral("Вопрос %1").arg(q));
    QCOMPARE(m_display.variants[3], QStringLiteral("%1.4").arg(q));
    QCOMPARE(m_display.count, QStringLiteral("Дано ответов: 1"));
    QCOMPARE(m_display.highlighted, 1);
    QCOMPARE(m_display.selected, 1);
    QVERIFY(m_display.clockRunning);
    QVERIFY(a->clockRunning());
    // Starting the clock shows no time yet; the first text comes with the first tick.
    QCOMPARE(m_display.time, QString());
    QCOMPARE(a->OtvedenoMinut, 10);
    QVERIFY(m_display.messages.isEmpty());
}

// A jump may go at most one position ahead, so from 2 a jump to 3 is allowed and a jump to 4 is
// the nearest one refused.
void TestAttempt::refusedMovesChangeNothing_data()
{
    QTest::addColumn<int>("kol");
    QTest::addColumn<int>("startAt"); // position reached by Next before the move
    QTest::addColumn<QString>("move");
    QTest::addColumn<QString>("message");

    QTest::newRow("next at the last") << 3 << 3 << "next" << AllAnswered;
    QTest::newRow("previous at the first")
        << 3 << 1 << "previous" << "Текущий номер вопроса = 1. Это самый первый вопрос !";
    QTest::newRow("jump two ahead") << 5 << 2 << "jump 4" << InOrder;
    QTest::newRow("jump far ahead") << 10 << 1 << "jump 10" << InOrder;
}

void TestAttempt::refusedMovesChangeNothing()
{
    QFETCH(int, kol);
    QFETCH(int, startAt);
    QFETCH(QString, move);
    QFETCH(QString, message);

    auto a = started(sampleTest(kol, kol));
    while (a->Tek < startAt)
        a->SpeedButtonNextClick();
    // Makes a wrongly recorded answer visible: the current position has not been left yet, so its
    // record is still empty, and storing this 4 would change the bytes compared below.
    m_display.choose(4);
    const int highlights = m_display.highlightCount;
    const QByteArray before = bytesOf(a->rezult());

    // A jump is written as "jump N"; mid(5) skips the word and its space, so "jump 10" gives 10.
    if (move == QLatin1String("next"))
        a->SpeedButtonNextClick();
    else if (move == QLatin1String("previous"))
        a->SpeedButtonPredClick();
    else
        a->SpeedButton2Click(move.mid(5).toInt());

    QCOMPARE(m_display.takeMessages(), QStringList{message});
    QCOMPARE(a->Tek, startAt);
    QCOMPARE(a->DanoOtvetov, startAt);
    QCOMPARE(bytesOf(a->rezult()), before);
    QCOMPARE(m_display.highlightCount, highlights);
}

void TestAttempt::singleQuestionTest()
{
    auto a = started(sampleTest(1, 1));
    a->SpeedButtonNextClick();
    a->SpeedButtonPredClick();
    QCOMPARE(m_display.takeMessages(),
             QStringList({AllAnswered,
                          QStringLiteral("Текущий номер вопроса = 1. Это самый первый вопрос !")}));
    // Neither refused move recorded the selection, though variant 1 was on.
    QCOMPARE(a->rezult().otvet(1).Otvet, 0);

    // A jump to the position already shown is accepted. It records the selection and presents the
    // question again, which makes it a way to store the answer of a last position without ending.
    m_display.choose(3);
    a->SpeedButton2Click(1);
    QVERIFY(m_display.messages.isEmpty());
    QCOMPARE(a->Tek, 1);
    QCOMPARE(a->rezult().otvet(1).NomerVoprosa, 1);
    QCOMPARE(a->rezult().otvet(1).Otvet, 3);
    QCOMPARE(m_display.selected, 3);
    QCOMPARE(m_display.highlighted, 1);
}

void TestAttempt::jumpRules()
{
    auto a = started(sampleTest(8, 8));
    // Four moves on and two back leave position 3 current with 5 reached, which sets the two
    // limits apart.
    for (int i = 0; i < 4; ++i)
        a->SpeedButtonNextClick();
    a->SpeedButtonPredClick();
    a->SpeedButtonPredClick();
    QCOMPARE(a->Tek, 3);
    QCOMPARE(a->DanoOtvetov, 5);

    // Position 5 was reached before, yet the jump is measured from the current position: from 3
    // the furthest allowed is 4.
    a->SpeedButton2Click(5);
    QCOMPARE(m_display.takeMessages(), QStringList{InOrder});
    QCOMPARE(a->Tek, 3);

    a->SpeedButton2Click(4);
    QCOMPARE(a->Tek, 4);
    QCOMPARE(m_display.highlighted, 4);
    a->SpeedButtonPredClick();

    // Backward there is no such limit: this goes from 3 straight to 1, and the count of positions
    // reached stays at 5.
    a->SpeedButton2Click(1);
    QCOMPARE(a->Tek, 1);
    QCOMPARE(a->DanoOtvetov, 5);
    QCOMPARE(m_display.highlighted, 1);
    QCOMPARE(m_display.count, QStringLiteral("Дано ответов: 5"));

    a->SpeedButtonNextClick();
    QCOMPARE(a->Tek, 2);
    // From 2, position 3 may be jumped to but 4 may not, though it was reached.
    a->SpeedButton2Click(4);
    QCOMPARE(m_display.takeMessages(), QStringList{InOrder});
    a->SpeedButton2Click(3);
    QCOMPARE(a->Tek, 3);
    QVERIFY(m_display.messages.isEmpty());
}

// A jump one ahead into new ground does all that Next does: it records the position left, raises
// the count and moves the highlight.
void TestAttempt::jumpToTheNextRaisesTheCount()
{
    auto a = started(sampleTest(4, 4));
    a->SpeedButton2Click(2);
    QCOMPARE(a->Tek, 2);
    QCOMPARE(a->DanoOtvetov, 2);
    QCOMPARE(m_display.count, QStringLiteral("Дано ответов: 2"));
    QCOMPARE(m_display.highlighted, 2);
    QCOMPARE(m_display.questionText, QStringLiteral("Вопрос %1").arg(a->poryadok(2)));
    QCOMPARE(a->rezult().otvet(1).NomerVoprosa, a->poryadok(1));
}

// Two rules meet here: a position with a recorded answer shows that answer, and one without keeps
// whatever was selected before. A position's answer is recorded when it is left, in either
// direction.
void TestAttempt::selectionCarriesOverAndComesBack()
{
    auto a = started(sampleTest(5, 5));
    m_display.choose(3);
    a->SpeedButtonNextClick();
    QCOMPARE(m_display.selected, 3); // position 2 was never left: the selection stays
    // Chosen at position 2 and recorded by the step back, so the 4 returns when position 2 is
    // shown again.
    m_display.choose(4);
    a->SpeedButtonPredClick();
    QCOMPARE(m_display.selected, 3); // position 1 shows the answer recorded there
    a->SpeedButtonNextClick();
    QCOMPARE(m_display.selected, 4);
    a->SpeedButtonNextClick();
    QCOMPARE(a->rezult().otvet(2).Otvet, 4);
    QCOMPARE(m_display.selected, 4);
    QCOMPARE(m_display.count, QStringLiteral("Дано ответов: 3"));
    // Going back does not lower the count, which follows the furthest position reached.
    a->SpeedButtonPredClick();
    QCOMPARE(m_display.count, QStringLiteral("Дано ответов: 3"));
}

void TestAttempt::answersNameTheQuestionAndItsCorrectness()
{
    auto a = started(sampleTest(10, 4));
    // Right at positions 1 and 3, wrong at 2 and 4.
    for (int p = 1; p <= 4; ++p) {
        const int right = rightAnswer(a->poryadok(p));
        // right % 4 + 1 is the next variant, with 4 wrapping to 1, so it differs from the right
        // one in all four cases.
        m_display.choose(p % 2 ? right : right % 4 + 1);
        // Position 4 is the last, where Next is refused and records nothing; stepping back is what
        // stores its answer.
        if (p < 4)
            a->SpeedButtonNextClick();
        else
            a->SpeedButtonPredClick();
    }
    for (int p = 1; p <= 4; ++p) {
        const TOtvet &o = a->rezult().otvet(p);
        QCOMPARE(o.NomerVoprosa, a->poryadok(p));
        QCOMPARE(int(o.Verno), p % 2);
        // The record is compared and stored as raw bytes, so its padding has to stay zero as well.
        QCOMPARE(o.Alignment[0] | o.Alignment[1] | o.Alignment[2], 0);
    }
    // Only 4 of the 10 questions are asked, so the slot after the last asked position must stay
    // empty.
    QCOMPARE(a->rezult().otvet(5).NomerVoprosa, 0);
}

// The answer at the last position is stored by the end of the test, not by the refused Next: the
// slot holds 0 after the refusal and 4 after endTest.
void TestAttempt::nextAtTheLastPositionRecordsNothing()
{
    auto a = started(sampleTest(2, 2));
    a->SpeedButtonNextClick();
    m_display.choose(4);
    a->SpeedButtonNextClick();
    QCOMPARE(m_display.takeMessages(), QStringList{AllAnswered});
    QCOMPARE(a->rezult().otvet(2).Otvet, 0);
    a->endTest(QStringLiteral("Ф"), QStringLiteral("И"), QStringLiteral("О"), QDateTime::currentDateTime());
    QCOMPARE(a->rezult().otvet(2).Otvet, 4);
    QCOMPARE(a->rezult().DanoOtvetov, 2);
}

// With no minutes allowed the limit is reached at second 0, so the message comes at the start. The
// clock is started all the same, and the first move refused for time is what stops it.
void TestAttempt::zeroMinutesRefusesAtTheStartAndStillStartsTheClock()
{
    auto a = started(sampleTest(3, 3, 0));
    QCOMPARE(m_display.takeMessages(), QStringList{TimeUp});
    QCOMPARE(m_display.highlightCount, 0); // the highlight is not redrawn
    QVERIFY(m_display.clockRunning);
    QCOMPARE(m_display.count, QStringLiteral("Дано ответов: 1"));

    m_display.choose(2);
    a->SpeedButtonNextClick();
    QCOMPARE(m_display.takeMessages(), QStringList{TimeUp});
    QVERIFY(!m_display.clockRunning);
    QCOMPARE(a->Tek, 1);
    a->SpeedButton2Click(2);
    QCOMPARE(m_display.takeMessages(), QStringList{TimeUp});

    // endTest records the current selection even though the time is up: variant 2, chosen after
    // the first message, goes into the record.
    a->endTest(QStringLiteral("Ф"), QStringLiteral("И"), QStringLiteral("О"), QDateTime::currentDateTime());
    QCOMPARE(a->rezult().DanoOtvetov, 1);
    QCOMPARE(a->rezult().otvet(1).Otvet, 2);
}

// The limit is one minute, 60 ticks: a move after tick 59 is accepted, and one after tick 60 is
// refused.
void TestAttempt::oneMinuteAcceptsThroughTick59()
{
    auto a = started(sampleTest(5, 5, 1));
    for (int i = 0; i < 59; ++i)
        a->TimerTestTimer();
    a->SpeedButtonNextClick();
    QCOMPARE(a->Tek, 2);
    QVERIFY(m_display.messages.isEmpty());

    a->TimerTestTimer();
    QCOMPARE(m_display.time, QStringLiteral("0 : 1 : 0"));
    QVERIFY(m_display.clockRunning); // reaching the limit does not stop the clock
    a->SpeedButtonNextClick();
    QCOMPARE(m_display.takeMessages(), QStringList{TimeUp});
    QCOMPARE(a->Tek, 2);
    QVERIFY(!m_display.clockRunning);
    a->SpeedButtonPredClick();
    QCOMPARE(m_display.takeMessages(), QStringList{TimeUp}); // shown again at every move
}

// At position 1 a step back has two reasons to be refused. The time is checked first, so the
// message about the first question must not appear as well.
void TestAttempt::afterTimeUpOnlyTheTimeMessage()
{
    auto a = started(sampleTest(5, 5, 1));
    for (int i = 0; i < 60; ++i)
        a->TimerTestTimer();
    a->SpeedButtonPredClick();
    QCOMPARE(m_display.takeMessages(), QStringList{TimeUp});
}

// The clock text has no leading zeros, and proshlo is the count of whole minutes passed: 3907
// seconds is 1 hour, 5 minutes and 7 seconds, so 65.
void TestAttempt::clockDisplay_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("proshlo");

    QTest::newRow("first tick") << 1 << "0 : 0 : 1" << 0;
    QTest::newRow("59") << 59 << "0 : 0 : 59" << 0;
    QTest::newRow("one minute") << 60 << "0 : 1 : 0" << 1;
    QTest::newRow("5:07") << 307 << "0 : 5 : 7" << 5;
    QTest::newRow("one hour") << 3600 << "1 : 0 : 0" << 60;
    QTest::newRow("1:5:7") << 3907 << "1 : 5 : 7" << 65;
}

void TestAttempt::clockDisplay()
{
    QFETCH(int, ticks);
    QFETCH(QString, shown);
    QFETCH(int, proshlo);
    auto a = started(sampleTest(2, 2));
    // The test allows 10 minutes, and the longer rows tick far beyond that: ticks alone neither
    // stop the clock nor bring up a message.
    for (int i = 0; i < ticks; ++i)
        a->TimerTestTimer();
    QCOMPARE(m_display.time, shown);
    QCOMPARE(a->ProshloMinut, proshlo);
    // Chasy and Minuty are the parts of the clock text, with Minuty starting over at each hour, so
    // together they must give the running total: 60 * 1 + 5 = 65.
    QCOMPARE(a->ProshloMinut, 60 * a->Chasy + a->Minuty);
}

void TestAttempt::endTestCompletesTheRecord()
{
    auto a = started(sampleTest(6, 6));
    a->endTest(QStringLiteral("Ф"), QStringLiteral("И"), QStringLiteral("О"),
               QDateTime(QDate(1900, 1, 1), QTime(12, 0)));
    QCOMPARE(a->rezult().Vremya, 0.0); // ended before the first tick

    // 3907 seconds are just over 65 minutes, so the usual limit of 10 would refuse the moves
    // below. 255 is the largest value the one-byte KolMin can hold.
    auto b = started(sampleTest(6, 6, 255));
    for (int i = 0; i < 3907; ++i)
        b->TimerTestTimer();
    b->SpeedButtonNextClick();
    b->SpeedButtonNextClick();
    b->SpeedButtonPredClick();
    // Two steps on and one back leave position 2 current with 3 reached. The selection made here
    // is stored by endTest alone, since no move follows it.
    m_display.choose(2);
    const QString longName = QStringLiteral("Константинопольский-Задунайский-Старший"); // 40
    b->endTest(longName, QStringLiteral("Иван"), QStringLiteral("Петрович"),
               QDateTime(QDate(1900, 1, 1), QTime(12, 0)));
    const TRezult &r = b->rezult();
    QVERIFY(!b->clockRunning());
    QVERIFY(!m_display.clockRunning);
    QCOMPARE(r.DanoOtvetov, 3);
    // A surname longer than its field is cut to the first 30 characters.
    QCOMPARE(r.Fam.text(), longName.left(30));
    QCOMPARE(r.Name.text(), QStringLiteral("Иван"));
    QCOMPARE(r.Otch.text(), QStringLiteral("Петрович"));
    // Dates are stored as days from 30 December 1899, so 1 January 1900 is day 2 and noon adds a
    // half.
    QCOMPARE(r.DataTest, 2.5);
    // A duration is stored as a fraction of a day of 86,400 seconds.
    QCOMPARE(r.Vremya, 3907.0 / 86400);
    QCOMPARE(r.otvet(2).Otvet, 2); // the current position, recorded at the end
    QCOMPARE(r.otvet(2).NomerVoprosa, b->poryadok(2));
}

// 25 * 3600 + 61 seconds is one day, one hour, one minute and one second. The hours run on to 25
// instead of starting over at 24, and the stored duration is greater than 1.
void TestAttempt::durationsKeepHoursBeyondADay()
{
    auto a = started(sampleTest(2, 2, 255));
    for (int i = 0; i < 25 * 3600 + 61; ++i)
        a->TimerTestTimer();
    QCOMPARE(m_display.time, QStringLiteral("25 : 1 : 1"));
    a->endTest(QStringLiteral("Ф"), QStringLiteral("И"), QStringLiteral("О"), QDateTime::currentDateTime());
    QCOMPARE(a->rezult().Vremya, (25 * 3600 + 61) / 86400.0);
}

void TestAttempt::testsThatCannotBeTaken_data()
{
    QTest::addColumn<QByteArray>("file"); // empty: no file at all
    QTest::addColumn<QString>("error");

    // The raw bytes of the record are the file's content, which lets a row carry counts that no
    // proper test would have.
    auto bytes = [](const TTest &t) { return QByteArray(reinterpret_cast<const char *>(&t), sizeof t); };
    QTest::newRow("missing") << QByteArray() << "File not found.";
    QTest::newRow("too short") << QByteArray(1088, '\0') << "Read beyond end of file.";
    QTest::newRow("Kol 0") << bytes(sampleTest(5, 0)) << "кол-во вопросов для прохождения теста (0) должно быть от 1 до 5";
    // One question more than the test holds: the upper limit for Kol is the test's own
    // VsegoVopros, here 5.
    QTest::newRow("Kol above VsegoVopros") << bytes(sampleTest(5, 6)) << "(6) должно быть от 1 до 5";
    // Both counts are 0 here, and the error about the number of questions held is the one
    // reported.
    QTest::newRow("VsegoVopros 0") << bytes(sampleTest(0, 0)) << "в нём записано вопросов 0, а должно быть от 1 до 80";
    // sampleTest fills no more than MaxQuestions slots, so the 81 stands in the count alone and
    // nothing is written past the record.
    QTest::newRow("VsegoVopros 81") << bytes(sampleTest(81, 10)) << "в нём записано вопросов 81";
}

void TestAttempt::testsThatCannotBeTaken()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, error);

    const QString path = m_dir.filePath(QStringLiteral("Tests/broken.tst"));
    // The folder outlives a row, so a file left by another row has to go before the row that needs
    // none.
    QFile::remove(path);
    if (!file.isEmpty()) {
        // Local to this block so that the file is closed, and its bytes written out, before
        // loadTest opens it.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
    }
    Attempt a(m_display, 1);
    const auto refused = a.loadTest(path);
    QVERIFY(refused.has_value());
    QVERIFY2(refused->contains(error), qPrintable(*refused));
    // The two errors that end in a full stop concern reading the file; the others concern its
    // content and must name the file.
    if (!file.isEmpty() && !error.endsWith(QLatin1Char('.')))
        QVERIFY(refused->contains(QStringLiteral("«broken.tst»")));
    // A refused test leaves the attempt as it was made: no current position, no running clock,
    // nothing on the display.
    QCOMPARE(a.Tek, 0);
    QVERIFY(!a.clockRunning());
    QVERIFY(m_display.questionText.isEmpty());
}

// A question is a picture when its text contains ".jpg" in small letters, wherever it stands.
void TestAttempt::pictureOrTextByTheQuestion_data()
{
    QTest::addColumn<QString>("vopros");
    QTest::addColumn<bool>("picture");

    QTest::newRow("file name") << "cat.jpg" << true;
    QTest::newRow(".jpg inside a sentence") << "см. plan.jpg ниже" << true;
    QTest::newRow("capital letters") << "CAT.JPG" << false;
    QTest::newRow("jpeg") << "cat.jpeg" << false;
    QTest::newRow("plain text") << "Сколько будет 2 + 2?" << false;
}

void TestAttempt::pictureOrTextByTheQuestion()
{
    QFETCH(QString, vopros);
    QFETCH(bool, picture);

    // Question 1 is the case, question 2 plain text: after Next the text box
    // is back whichever way the draw went.
    TTest t = sampleTest(2, 2);
    t.vopros(1).Vopros.assign(vopros);
    // No picture file is created: RecordingDisplay accepts any path that is not listed in
    // missingPictures.
    auto a = started(t);
    for (int p = 1; p <= 2; ++p) {
        if (a->poryadok(p) == 1 && picture) {
            // The whole question text becomes the file name, even when it is a sentence with
            // ".jpg" in the middle.
            QCOMPARE(m_display.picture, m_dir.path() + QStringLiteral("/Picture/") + vopros);
        } else {
            QVERIFY(m_display.picture.isEmpty());
            QCOMPARE(m_display.questionText, a->poryadok(p) == 1 ? vopros : QStringLiteral("Вопрос 2"));
        }
        // On the second pass this Next is refused at the last position. That adds a message but no
        // error, so the check below still holds.
        a->SpeedButtonNextClick();
    }
    QVERIFY(m_display.errors.isEmpty());
}

void TestAttempt::missingPictureStillPresentsThePosition()
{
    TTest t = sampleTest(1, 1);
    t.vopros(1).Vopros.assign(QStringLiteral("cat.jpg"));
    const QString path = m_dir.path() + QStringLiteral("/Picture/cat.jpg");
    // Has to be set before started(), which presents position 1 at once and so asks for the
    // picture.
    m_display.missingPictures << path;
    auto a = started(t);

    QCOMPARE(m_display.errors,
             QStringList{QStringLiteral("Не удалось показать рисунок «%1»: файл не найден.").arg(path)});
    // The student sees a line of text in place of the picture, and the rest of the presentation
    // goes on: variants, count, highlight and clock.
    QCOMPARE(m_display.questionText, QStringLiteral("Рисунок не найден: cat.jpg"));
    QVERIFY(m_display.picture.isEmpty());
    QCOMPARE(m_display.variants[0], QStringLiteral("1.1"));
    QCOMPARE(m_display.count, QStringLiteral("Дано ответов: 1"));
    QCOMPARE(m_display.highlightCount, 1);
    QVERIFY(m_display.clockRunning);
}

// missingPictures is empty here, so the display would have taken the path. That the picture stays
// empty shows that Attempt refuses a name leading out of the folder by itself, with an error
// naming that folder, and falls back to the same line of text as for a missing picture.
void TestAttempt::pictureNameCannotLeaveThePictureFolder()
{
    TTest t = sampleTest(1, 1);
    t.vopros(1).Vopros.assign(QStringLiteral("../Tests/secret.jpg"));
    auto a = started(t);
    QVERIFY(m_display.picture.isEmpty());
    QCOMPARE(m_display.questionText, QStringLiteral("Рисунок не найден: ../Tests/secret.jpg"));
    QCOMPARE(m_display.errors.size(), 1);
    QVERIFY(m_display.errors.first().contains(QStringLiteral("папке Picture")));
}

// RecordingDisplay takes the place of the widgets, so a core application is enough and no screen
// is needed.
QTEST_GUILESS_MAIN(TestAttempt)
#include "tst_attempt.moc"
