// What an answer is: an empty variant never is one, a selection made after
// the time ran out is never recorded, and a student who ends before reaching
// every question is told how many are left before confirming.
#include "ExamServer.h"
#include "FileBytes.h"
#include "LocalExam.h"
#include "MessageBox.h"
#include "ProgramDir.h"
#include "Protocol.h"
#include "RegimTesta.h"
#include "TestFiles.h"
#include "Ticker.h"

#include <QRadioButton>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

using namespace exam;

namespace {

// Question 2 has two variants only; the others have four.
TTest twoVariantTest()
{
    // Four questions, all four asked, ten minutes allowed: the order of the arguments is questions
    // held, questions asked, minutes.
    TTest t = sampleTest(4, 4, 10);
    t.vopros(2).Variant3.assign(QString());
    t.vopros(2).Variant4.assign(QString());
    // sampleTest gives question 2 the right answer 2 % 4 + 1 = 3, which is one of the two variants
    // just emptied, so the key moves to a variant that still has text.
    t.vopros(2).PravOtvet = 2;
    return t;
}

// Indexed by position from 1; element 0 is a filler. Position p asks question p, so a test can
// name the question it stands at without looking up the draw. Positions past 4 are zero.
const std::array<int, MaxQuestions + 1> InOrder{0, 1, 2, 3, 4};

// Reads back the results file that the end of the attempt named. A file of any other size than the
// record leaves the record all zero, so the comparisons that follow fail instead of reading stray
// bytes.
TRezult recordOf(const Ended &ended)
{
    TRezult r = zeroRecord<TRezult>();
    const QByteArray bytes = fileBytes(ended.resultsPath);
    if (bytes.size() == qsizetype(sizeof r))
        std::memcpy(&r, bytes.constData(), sizeof r);
    return r;
}

} // namespace

// Tests the rules at two levels: server() and ask() talk to an ExamServer directly and can send
// what the window would not, while the tests that open TFormRegimTesta click its real buttons.
class TestAnswerRules : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void emptyVariantIsNoAnswer_data();
    void emptyVariantIsNoAnswer();
    void emptyVariantCannotBeChosenOnScreen();
    void selectionAfterTheTimeIsNotRecorded();
    void endTellsTheQuestionsNotReached_data();
    void endTellsTheQuestionsNotReached();

private:
    std::unique_ptr<ExamServer> server(qint64 *seconds);
    static Reply ask(ExamServer &s, const Request &r);
    QString folder(const char *name) const { return m_dir.filePath(QLatin1String(name)); }

    QTemporaryDir m_dir;
};

void TestAnswerRules::initTestCase()
{
    // Windows opened by the tests get the fixed order too, so one Next from the start shows
    // question 2, the one with two variants.
    LocalExam::Settings settings;
    settings.order = InOrder;
    LocalExam::install(settings);
    QLocale::setDefault(QLocale(QStringLiteral("ru_RU")));
    Ticker::setManualForTests(true);
}

// Runs before each test function and each data row, so no results or kept attempts are left over
// from the row before. The folder itself is removed as well, hence the mkpath of its own path.
void TestAnswerRules::init()
{
    QVERIFY(m_dir.isValid());
    QDir(m_dir.path()).removeRecursively();
    QVERIFY(QDir().mkpath(m_dir.path()));
    makeProgramFolders(m_dir.path());
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("Otchety")));
    setProgramDirForTests(m_dir.path());
    MessageBox::setTestMode(true);
    writeTest(folder("Tests/t.tst"), twoVariantTest());
}

// The server asks for the elapsed time through the pointer, so a test moves time by assigning to
// its variable. That variable has to outlive the server: declare it first.
std::unique_ptr<ExamServer> TestAnswerRules::server(qint64 *seconds)
{
    ExamServer::Options options;
    options.order = InOrder;
    options.attemptSeconds = [seconds] { return *seconds; };
    return std::make_unique<ExamServer>(ExamFolders{folder("Tests"), folder("Rezult"), folder("Otchety")}, options);
}

// Passes the request and the reply through their encoded form, as a real client would. A reply
// that does not decode comes back as Invalid, so a caller's check of the expected type fails in
// the ordinary way.
Reply TestAnswerRules::ask(ExamServer &s, const Request &r)
{
    const std::optional<Reply> reply = decodeReply(s.handle(encode(r)));
    return reply ? *reply : Reply(Invalid{QStringLiteral("the reply did not decode")});
}

// Question 2 holds text in variants 1 and 2 only. Carrying 3 to it falls back to variant 1, while
// carrying 2 stays. In the last row variant 4 is asked for while 1 is on, and 1 remains the
// answer.
void TestAnswerRules::emptyVariantIsNoAnswer_data()
{
    QTest::addColumn<int>("carried");  // selected at position 1, carried to question 2
    QTest::addColumn<int>("asked");    // then what the window says is selected there; 0: nothing
    QTest::addColumn<int>("recorded"); // at position 2
    QTest::newRow("variant 3 carried to a question of two") << 3 << 0 << 1;
    QTest::newRow("variant 4 carried, then variant 2 chosen") << 4 << 2 << 2;
    QTest::newRow("variant 2 carried: it has text") << 2 << 0 << 2;
    QTest::newRow("an empty variant asked for by the window") << 1 << 4 << 1;
}

// A selection carried over never lands on an empty variant, and the keeper
// takes none as an answer, whatever the window says.
void TestAnswerRules::emptyVariantIsNoAnswer()
{
    QFETCH(int, carried);
    QFETCH(int, asked);
    QFETCH(int, recorded);
    qint64 seconds = 5;
    auto s = server(&seconds);
    QVERIFY(std::holds_alternative<Started>(ask(*s, Begin{QStringLiteral("Петров"), QStringLiteral("Пётр"),
                                                           QStringLiteral("Петрович"), QStringLiteral("t.tst"),
                                                           QStringLiteral("ru_RU")})));
    // The move records the carried variant at position 1 and takes it on to position 2, where it
    // may meet an empty variant.
    QVERIFY(std::holds_alternative<Going>(ask(*s, Move{MoveKind::Next, 0, carried})));
    if (asked)
        QVERIFY(std::holds_alternative<Going>(ask(*s, Select{asked})));
    // End also states a selection, and here it repeats the empty variant where the row has one: in
    // the first row End says 3 at question 2, yet 1 must be recorded.
    const Reply end = ask(*s, End{asked ? asked : carried});
    QVERIFY(std::holds_alternative<Ended>(end));
    const TRezult r = recordOf(std::get<Ended>(end));
    QCOMPARE(r.DanoOtvetov, 2);
    // Question 1 has all four variants, so the same number that is turned away at question 2
    // stands unchanged here.
    QCOMPARE(r.otvet(1).Otvet, carried);
    QCOMPARE(r.otvet(2).NomerVoprosa, 2);
    QCOMPARE(r.otvet(2).Otvet, recorded);
}

void TestAnswerRules::emptyVariantCannotBeChosenOnScreen()
{
    auto w = TFormRegimTesta::open(Registration{folder("Tests/t.tst"), QStringLiteral("Петров"),
                                                QStringLiteral("Пётр"), QStringLiteral("Петрович")},
                                   nullptr);
    QVERIFY(w);
    w->show();
    // The buttons are indexed from 0, so RadioButtonVar[2] is variant 3: it has text at question 1
    // and none at question 2.
    QTest::mouseClick(w->RadioButtonVar[2], Qt::LeftButton);
    QTest::mouseClick(w->SpeedButtonNext, Qt::LeftButton);
    QCOMPARE(w->attempt().Tek, 2);
    QVERIFY(!w->RadioButtonVar[2]->isEnabled() && !w->RadioButtonVar[3]->isEnabled());
    QVERIFY(w->RadioButtonVar[0]->isChecked()); // not the empty third
    // A click on a disabled button must leave the selection where it was.
    QTest::mouseClick(w->RadioButtonVar[3], Qt::LeftButton);
    QVERIFY(w->RadioButtonVar[0]->isChecked());
    QTest::mouseClick(w->SpeedButtonNext, Qt::LeftButton);
    // Question 3 has four variants again, so the buttons disabled for question 2 have to come back
    // on.
    QVERIFY(w->RadioButtonVar[2]->isEnabled() && w->RadioButtonVar[3]->isEnabled());
    w->MozhnoZakryt = true;
    w->reject();
}

// The time ran out: a selection made after it changes nothing, and the end
// records what was selected then.
void TestAnswerRules::selectionAfterTheTimeIsNotRecorded()
{
    qint64 seconds = 30;
    auto s = server(&seconds);
    QVERIFY(std::holds_alternative<Started>(ask(*s, Begin{QStringLiteral("Петров"), QStringLiteral("Пётр"),
                                                           QStringLiteral("Петрович"), QStringLiteral("t.tst"),
                                                           QStringLiteral("ru_RU")})));
    // A wrong variant chosen in time: the right one is 2, so this selects 2 % 4 + 1 = 3. The right
    // one is asked for later, so a late change would show in both Otvet and Verno.
    QVERIFY(std::holds_alternative<Going>(ask(*s, Select{rightAnswer(1) % 4 + 1})));
    // Ten minutes is the limit of twoVariantTest, and reaching it exactly already counts as time
    // up.
    seconds = 10 * 60; // the limit
    const Reply late = ask(*s, Select{rightAnswer(1)});
    QVERIFY(std::holds_alternative<Going>(late));
    QVERIFY(std::get<Going>(late).timeUp);
    // The end names the right variant once more; the selection made before the limit must still be
    // the one recorded.
    const Reply end = ask(*s, End{rightAnswer(1)});
    QVERIFY(std::holds_alternative<Ended>(end));
    const TRezult r = recordOf(std::get<Ended>(end));
    QCOMPARE(r.otvet(1).Otvet, rightAnswer(1) % 4 + 1);
    QCOMPARE(r.otvet(1).Verno, 0);
}

// With m moves made, m + 1 questions are reached and 4 - (m + 1) are left: 3 after no move, 1
// after two, none after three, when the sentence about unreached questions is dropped.
void TestAnswerRules::endTellsTheQuestionsNotReached_data()
{
    QTest::addColumn<int>("moves");
    QTest::addColumn<QString>("question");
    const QString plain = QStringLiteral("Вы действительно хотите завершить тестирование ?");
    QTest::newRow("at the first of four") << 0
                                          << QStringLiteral("Вы ещё не дошли до 3 из 4 вопросов теста: они останутся "
                                                            "без ответа.\n") + plain;
    QTest::newRow("at the third") << 2
                                  << QStringLiteral("Вы ещё не дошли до 1 из 4 вопросов теста: они останутся без "
                                                    "ответа.\n") + plain;
    QTest::newRow("every question reached") << 3 << plain;
}

void TestAnswerRules::endTellsTheQuestionsNotReached()
{
    QFETCH(int, moves);
    QFETCH(QString, question);
    auto w = TFormRegimTesta::open(Registration{folder("Tests/t.tst"), QStringLiteral("Петров"),
                                                QStringLiteral("Пётр"), QStringLiteral("Петрович")},
                                   nullptr);
    QVERIFY(w);
    w->show();
    for (int i = 0; i < moves; ++i)
        QTest::mouseClick(w->SpeedButtonNext, Qt::LeftButton);
    // The answer has to be waiting before the click, because the question is put while the click
    // is handled. No keeps the attempt from ending, so just the one question is shown.
    MessageBox::setNextAnswer(MessageBox::Answer::No);
    QTest::mouseClick(w->SpeedButtonEndTest, Qt::LeftButton);
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, question);
    w->MozhnoZakryt = true;
    w->reject();
}

// These tests open a real window and click it, so they need the full application object that
// QTEST_MAIN makes.
QTEST_MAIN(TestAnswerRules)
#include "tst_answer_rules.moc"
