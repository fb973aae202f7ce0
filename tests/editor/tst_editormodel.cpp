// The editing rules: start, the binding of the boxes, the check of a
// question, the three moves, the correct answer and the picture.

#include "EditorFixture.h"

namespace {

// Box number of the question text; loops over the boxes begin with it and go on to the variants.
constexpr int Q = EditorView::VoprosBox;

const QString FirstQuestion = QStringLiteral("Текущий номер вопроса = 1. Это самый первый вопрос !");
const QString OutOfOrder = QStringLiteral("Задавайте вопросы по порядку!");

// Takes Kol as text because the message repeats it as typed: "02" must come back as "02", not as
// 2.
QString kolMessage(const QString &kol)
{
    return QStringLiteral("Кол-во вопросов для прохождения теста задано %1 !").arg(kol);
}

} // namespace

// Each test starts from its own Editor and compares three things that have to stay in step: the
// numbers kept by the model (Tek, Vsego, TekOtvet), the record Test and what the view shows.
// Typing and clicking go through the view, moves through the model's handlers. Many tests copy the
// record's bytes before an action, to prove that a refused or cancelled one leaves no trace.
class TestEditorModel : public QObject {
    Q_OBJECT
private slots:
    void startState();
    void proverka_data();
    void proverka();
    void nextCreatesBlankQuestionAndBackDropsIt();
    void nextEmptiesWhatTheSlotHeld();
    void nextShowsAnExistingQuestion();
    void backFromLastQuestion_data();
    void backFromLastQuestion();
    void backKeepsAnEmptiedQuestionBeforeTheLast();
    void backAtFirstQuestion();
    void jump_data();
    void jump();
    void jumpShowsWhatTheRecordHolds();
    void jumpWithEmptyKol();
    void nextAtQuestion80();
    void cutTo255ShownBack_data();
    void cutTo255ShownBack();
    void radioChoiceStoredAtOnce();
    void picture_data();
    void picture();
    void pictureCancelledChangesNothing();
};

void TestEditorModel::startState()
{
    Editor e;
    QCOMPARE(e.model.Tek, 1);
    QCOMPARE(e.model.Vsego, 1);
    QCOMPARE(e.model.TekOtvet, 1);
    QCOMPARE(e.model.Obnovlenie, false);
    QCOMPARE(e.view.kol, QStringLiteral("0"));
    QCOMPARE(e.view.tekNomer, QStringLiteral("1"));
    QCOMPARE(e.view.vsego, QStringLiteral("1"));
    QCOMPARE(e.view.redRadios(), QList<int>{1});
    QCOMPARE(e.view.highlightedButtons(), QList<int>{1});

    // Only question 1's correct answer is set; every other byte is zero.
    TTest expected = zeroRecord<TTest>();
    // An answer of 0 would match no radio button, so question 1 gets variant 1 from the beginning.
    // This default must not count as a change, which the isChanged() check below confirms.
    expected.vopros(1).PravOtvet = 1;
    QCOMPARE(bytesOf(e.model.Test), bytesOf(expected));
    QVERIFY(!e.model.isChanged());
    QVERIFY(MessageBox::takeShown().isEmpty());
}

// The rows fix the order of the rules: the question has text, at least one variant is filled, and
// the variant marked correct is among the filled ones. The first rule broken gives the message.
void TestEditorModel::proverka_data()
{
    QTest::addColumn<QStringList>("boxes"); // question, variants 1..4
    QTest::addColumn<int>("radio");
    QTest::addColumn<QString>("message"); // empty: the question passes

    const QString noVariant = QStringLiteral("Задайте хоть один вариант ответа!");
    const QString noCorrect =
        QStringLiteral("Вы не заполнили поле (вариант ответа) для правильного ответа !");

    QTest::newRow("all empty") << QStringList{"", "", "", "", ""} << 1
                               << QStringLiteral("Введите вопрос!");
    QTest::newRow("variants but no question")
        << QStringList{"", "a", "b", "c", "d"} << 1 << QStringLiteral("Введите вопрос!");
    QTest::newRow("question alone") << QStringList{"В", "", "", "", ""} << 1 << noVariant;
    // There is a variant, but the radio button points to the empty first one. The next row differs
    // just in the radio button and passes.
    QTest::newRow("variant 2, radio 1") << QStringList{"В", "", "b", "", ""} << 1 << noCorrect;
    QTest::newRow("variant 2, radio 2") << QStringList{"В", "", "b", "", ""} << 2 << QString();
    QTest::newRow("variant 4, radio 3") << QStringList{"В", "a", "b", "", "d"} << 3 << noCorrect;
    // The text is not trimmed: a single blank is enough for a variant, and in the row below a line
    // break is enough for the question too.
    QTest::newRow("a blank is filled") << QStringList{"В", " ", "", "", ""} << 1 << QString();
    QTest::newRow("a line break is filled") << QStringList{"\n", "", "", "\n", ""} << 3 << QString();
}

void TestEditorModel::proverka()
{
    QFETCH(QStringList, boxes);
    QFETCH(int, radio);
    QFETCH(QString, message);

    Editor e;
    for (int box = 0; box < EditorView::BoxCount; ++box)
        e.view.type(box, boxes.at(box));
    e.view.click(radio);
    // Taken after the boxes and the radio button are set, so the later comparison shows that the
    // check itself only reads.
    const QByteArray before = bytesOf(e.model.Test);

    QCOMPARE(e.model.Proverka(), message.isEmpty());
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    if (message.isEmpty()) {
        QVERIFY(shown.isEmpty());
    } else {
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().kind, MessageBox::Kind::Message);
        QCOMPARE(shown.first().text, message);
    }
    QCOMPARE(bytesOf(e.model.Test), before);

    // Next refuses by the same rule and stays where it is.
    e.model.ButtonNextClick();
    // A question that passes lets Next go on to question 2. A refused one stays, and repeats the
    // same single message.
    QCOMPARE(e.model.Tek, message.isEmpty() ? 2 : 1);
    QCOMPARE(MessageBox::takeShownTexts(),
             message.isEmpty() ? QStringList() : QStringList{message});
}

void TestEditorModel::nextCreatesBlankQuestionAndBackDropsIt()
{
    Editor e;
    e.view.type(Q, QStringLiteral("Сколько?"));
    e.view.type(2, QStringLiteral("два"));
    e.view.click(2);

    // Question 1 is the last one here, so Next raises the count and makes question 2 with variant
    // 1 as its answer, although answer 2 was selected a moment before.
    e.next();
    QCOMPARE(e.model.Tek, 2);
    QCOMPARE(e.model.Vsego, 2);
    QCOMPARE(e.view.boxes(), QStringList(5, QString()));
    QCOMPARE(e.view.radio, 1);
    QCOMPARE(e.view.redRadios(), QList<int>{1});
    QCOMPARE(e.model.TekOtvet, 1);
    QCOMPARE(e.model.Test.vopros(2).PravOtvet, 1);
    QCOMPARE(e.view.tekNomer, QStringLiteral("2"));
    QCOMPARE(e.view.vsego, QStringLiteral("2"));
    QCOMPARE(e.view.highlightedButtons(), QList<int>{2});
    // Question 1 kept what was typed.
    QCOMPARE(e.model.Test.vopros(1).Vopros.text(), QStringLiteral("Сколько?"));
    QCOMPARE(e.model.Test.vopros(1).PravOtvet, 2);

    // Question 2 is blank and the last, so leaving it backwards lowers the count from 2 to 1. No
    // check runs and no message appears.
    e.model.ButtonPredClick();
    QCOMPARE(e.model.Tek, 1);
    QCOMPARE(e.model.Vsego, 1);
    QCOMPARE(e.view.boxes(), (QStringList{"Сколько?", "", "два", "", ""}));
    QCOMPARE(e.view.radio, 2);
    QCOMPARE(e.view.redRadios(), QList<int>{2});
    QCOMPARE(e.model.TekOtvet, 2);
    QCOMPARE(e.view.tekNomer, QStringLiteral("1"));
    QCOMPARE(e.view.vsego, QStringLiteral("1"));
    QCOMPARE(e.view.highlightedButtons(), QList<int>{1});
    QVERIFY(MessageBox::takeShown().isEmpty());
}

void TestEditorModel::nextEmptiesWhatTheSlotHeld()
{
    // Question 2 typed without a variant and left by Back drops out of the
    // count but keeps its text in the record; Next makes it new again.
    Editor e;
    e.fill();
    e.next();
    e.view.type(Q, QStringLiteral("черновик"));
    e.view.type(3, QStringLiteral("x"));
    // Typing a variant and removing it again leaves the question without one, which is what makes
    // Back drop it.
    e.view.type(3, QString());
    e.view.click(3);
    e.model.ButtonPredClick();
    QCOMPARE(e.model.Vsego, 1);
    QCOMPARE(e.model.Test.vopros(2).Vopros.text(), QStringLiteral("черновик"));

    // The count is 1, so for Next question 2 is new: its slot is emptied, and the answer 3 left
    // there is set back to 1. Otherwise the abandoned draft would turn up as a new question.
    e.next();
    QCOMPARE(e.model.Vsego, 2);
    QCOMPARE(e.view.boxes(), QStringList(5, QString()));
    const TVopros &q2 = e.model.Test.vopros(2);
    QVERIFY(q2.Vopros.isEmpty());
    for (int k = 1; k <= VariantCount; ++k)
        QVERIFY(q2.variant(k).isEmpty());
    QCOMPARE(q2.PravOtvet, 1);
    QCOMPARE(e.view.radio, 1);
}

void TestEditorModel::nextShowsAnExistingQuestion()
{
    Editor e;
    e.fill(QStringLiteral("первый"));
    e.next();
    e.fill(QStringLiteral("второй"));
    e.view.type(4, QStringLiteral("четыре"));
    e.view.click(4);
    e.next();
    e.fill(QStringLiteral("третий"));
    // Question 3 is complete, so going back from it keeps the count at 3. The following Next then
    // meets a question inside the count and shows it instead of emptying it.
    e.model.ButtonPredClick();
    e.model.ButtonPredClick();
    QCOMPARE(e.model.Tek, 1);
    QCOMPARE(e.model.Vsego, 3);

    e.next();
    QCOMPARE(e.model.Tek, 2);
    QCOMPARE(e.model.Vsego, 3);
    QCOMPARE(e.view.boxes(), (QStringList{"второй", "ответ", "", "", "четыре"}));
    QCOMPARE(e.view.radio, 4);
    QCOMPARE(e.view.redRadios(), QList<int>{4});
    QCOMPARE(e.view.vsego, QStringLiteral("3"));
    QCOMPARE(e.view.highlightedButtons(), QList<int>{2});
}

// A last question left by Back stays in the count when it has both text and a variant; with one of
// them missing it drops out.
void TestEditorModel::backFromLastQuestion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("variant");
    QTest::addColumn<int>("vsegoAfter");

    QTest::newRow("blank") << QString() << QString() << 1;
    QTest::newRow("text, no variant") << QStringLiteral("вопрос") << QString() << 1;
    QTest::newRow("variant, no text") << QString() << QStringLiteral("ответ") << 1;
    QTest::newRow("complete") << QStringLiteral("вопрос") << QStringLiteral("ответ") << 2;
}

void TestEditorModel::backFromLastQuestion()
{
    QFETCH(QString, text);
    QFETCH(QString, variant);
    QFETCH(int, vsegoAfter);

    Editor e;
    e.fill();
    e.next();
    e.view.type(Q, text);
    // The radio button is still on variant 1, which is empty. Next would refuse such a question,
    // but Back keeps it in the count: for that, text and some filled variant are enough.
    e.view.type(2, variant);

    e.model.ButtonPredClick();
    QCOMPARE(e.model.Tek, 1);
    QCOMPARE(e.model.Vsego, vsegoAfter);
    QCOMPARE(e.view.vsego, QString::number(vsegoAfter));
    // Whatever was typed stays in the slot.
    QCOMPARE(e.model.Test.vopros(2).Vopros.text(), text);
    QCOMPARE(e.model.Test.vopros(2).Variant2.text(), variant);
}

void TestEditorModel::backKeepsAnEmptiedQuestionBeforeTheLast()
{
    Editor e;
    e.fill();
    e.next();
    e.fill();
    e.next();
    e.fill();
    e.model.ButtonPredClick(); // to 2
    // Emptying the text and the variant leaves question 2 as bare as a new one. Dropping it would
    // shift or cut off question 3, so the count falls only when the last question is left.
    e.view.type(Q, QString());
    e.view.type(1, QString());
    e.model.ButtonPredClick(); // to 1, question 2 empty but not the last
    QCOMPARE(e.model.Tek, 1);
    QCOMPARE(e.model.Vsego, 3);
}

// Back has nowhere to go from question 1. The message is the whole effect, and the record stays as
// it was.
void TestEditorModel::backAtFirstQuestion()
{
    Editor e;
    e.fill();
    const QByteArray before = bytesOf(e.model.Test);
    e.model.ButtonPredClick();
    QCOMPARE(MessageBox::takeShownTexts(), QStringList{FirstQuestion});
    QCOMPARE(e.model.Tek, 1);
    QCOMPARE(bytesOf(e.model.Test), before);
}

// A click on a number button passes several checks in turn: the question shown must be complete,
// it must not lie above Kol, and the target may be at most one step away. The first check that
// fails gives the message.
void TestEditorModel::jump_data()
{
    QTest::addColumn<int>("loaded");  // complete questions loaded; 0: fresh start
    QTest::addColumn<bool>("valid");  // the question shown passes the check
    QTest::addColumn<int>("at");      // question shown before the click
    QTest::addColumn<QString>("kol"); // EditKol
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("message"); // empty: accepted
    QTest::addColumn<int>("tek");
    QTest::addColumn<int>("vsego");

    QTest::newRow("the check comes first")
        << 0 << false << 1 << "5" << 2 << QStringLiteral("Введите вопрос!") << 1 << 1;
    // Question 1 lies above a Kol of 0, so a fresh test allows no jump until Kol has been set.
    QTest::newRow("EditKol 0 at question 1") << 0 << true << 1 << "0" << 2 << kolMessage("0") << 1 << 1;
    QTest::newRow("EditKol 1 creates question 2") << 0 << true << 1 << "1" << 2 << QString() << 2 << 2;
    QTest::newRow("two ahead") << 5 << true << 1 << "5" << 3 << OutOfOrder << 1 << 5;
    QTest::newRow("two back") << 5 << true << 4 << "5" << 2 << OutOfOrder << 4 << 5;
    // Kol is compared with the question being left, 5, and not with the target, so button 6 is
    // accepted and raises the count to 6.
    QTest::newRow("one beyond the count") << 5 << true << 5 << "5" << 6 << QString() << 6 << 6;
    QTest::newRow("two beyond the count") << 5 << true << 5 << "9" << 7 << OutOfOrder << 5 << 5;
    QTest::newRow("one back") << 5 << true << 3 << "3" << 2 << QString() << 2 << 5;
    QTest::newRow("question shown above EditKol")
        << 5 << true << 3 << "2" << 2 << kolMessage("2") << 3 << 5;
    // "02" counts as 2, below the question shown, and the message quotes it with its zero.
    QTest::newRow("EditKol as typed") << 5 << true << 3 << "02" << 4 << kolMessage("02") << 3 << 5;
    // Zero steps is within the limit too: the click is accepted and the same question stays.
    QTest::newRow("the button of the question shown") << 5 << true << 3 << "5" << 3 << QString() << 3 << 5;
}

void TestEditorModel::jump()
{
    QFETCH(int, loaded);
    QFETCH(bool, valid);
    QFETCH(int, at);
    QFETCH(QString, kol);
    QFETCH(int, button);
    QFETCH(QString, message);
    QFETCH(int, tek);
    QFETCH(int, vsego);

    Editor e;
    if (loaded > 0)
        e.load(busyTest(loaded));
    else if (valid)
        e.fill();
    // Each step passes through Next, so the questions on the way have to be complete. The
    // comparison below makes sure the start position was really reached.
    e.next(at - 1);
    QCOMPARE(e.model.Tek, at);
    // Set after loading and moving, because a load writes the file's own Kol into this field.
    e.view.kol = kol;
    MessageBox::takeShown();
    const QByteArray before = bytesOf(e.model.Test);

    e.model.SpeedButton2Click(button);
    QCOMPARE(MessageBox::takeShownTexts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(e.model.Tek, tek);
    QCOMPARE(e.model.Vsego, vsego);
    QCOMPARE(e.view.tekNomer, QString::number(tek));
    QCOMPARE(e.view.vsego, QString::number(vsego));
    if (!message.isEmpty()) {
        // A refused jump leaves the record, the question shown and its highlighted button as they
        // were; the checks after the return are for accepted jumps.
        QCOMPARE(bytesOf(e.model.Test), before);
        QCOMPARE(e.view.highlightedButtons(), QList<int>{at});
        return;
    }
    QCOMPARE(e.view.highlightedButtons(), QList<int>{tek});
    if (loaded > 0) {
        // The question reached is shown with its correct answer.
        QCOMPARE(e.view.memos[Q], e.model.Test.vopros(tek).Vopros.text());
        // The expected answer comes from a newly built test, not from the model's record, so an
        // answer damaged during the jump would be noticed. This works for question 6 of 5 as well,
        // because the slots beyond the count are filled too.
        QCOMPARE(e.view.radio, busyTest(loaded).vopros(tek).PravOtvet);
        QCOMPARE(e.view.redRadios(), QList<int>{e.view.radio});
    }
}

void TestEditorModel::jumpShowsWhatTheRecordHolds()
{
    // Unlike Next, a jump beyond the count empties nothing: question 2 typed
    // without a variant and left by Back comes back as it was.
    Editor e;
    e.fill();
    e.next();
    e.view.type(Q, QStringLiteral("черновик"));
    e.model.ButtonPredClick();
    QCOMPARE(e.model.Vsego, 1);

    // Question 1 is shown, and a Kol of 1 is just enough to leave it by a button.
    e.view.kol = QStringLiteral("1");
    e.model.SpeedButton2Click(2);
    QCOMPARE(e.model.Tek, 2);
    QCOMPARE(e.model.Vsego, 2);
    QCOMPARE(e.view.memos[Q], QStringLiteral("черновик"));
    QVERIFY(MessageBox::takeShown().isEmpty());

    // Question 2 now passes the check and is shown; EditKol 1 is below it.
    e.view.type(1, QStringLiteral("ответ"));
    // The target is only one step away and the question is complete, so Kol alone is left to
    // refuse: 2 lies above 1.
    e.model.SpeedButton2Click(3);
    QCOMPARE(MessageBox::takeShownTexts(), QStringList{kolMessage("1")});
    QCOMPARE(e.model.Tek, 2);
}

void TestEditorModel::jumpWithEmptyKol()
{
    Editor e;
    e.load(busyTest(5));
    e.view.kol.clear();
    const QByteArray before = bytesOf(e.model.Test);

    // An empty Kol is not read as 0. The conversion fails with an Error box, and it has to do so
    // before anything moves.
    e.model.SpeedButton2Click(2);
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().kind, MessageBox::Kind::Error);
    QCOMPARE(shown.first().text, QStringLiteral("«» не является целым числом."));
    QCOMPARE(e.model.Tek, 1);
    QCOMPARE(e.model.Vsego, 5);
    QCOMPARE(e.view.tekNomer, QStringLiteral("1"));
    QCOMPARE(e.view.highlightedButtons(), QList<int>{1});
    QCOMPARE(bytesOf(e.model.Test), before);
}

void TestEditorModel::nextAtQuestion80()
{
    Editor e;
    // The loop runs 79 times, and its last Next creates question 80. The text comes first in each
    // pass, since an incomplete question could not be left.
    for (int n = 1; n < MaxQuestions; ++n) {
        e.fill(QStringLiteral("Вопрос %1").arg(n));
        e.next();
    }
    QCOMPARE(e.model.Tek, 80);
    QCOMPARE(e.model.Vsego, 80);
    e.fill(QStringLiteral("Вопрос 80"));
    QVERIFY(MessageBox::takeShown().isEmpty());
    const QByteArray before = bytesOf(e.model.Test);

    // Question 80 is complete, so it is the limit that refuses the move and not the check of the
    // question.
    e.next();
    QCOMPARE(MessageBox::takeShownTexts(),
             QStringList{QStringLiteral("Текущий номер вопроса = 80,макс.кол-во вопросов = 80!")});
    QCOMPARE(e.model.Tek, 80);
    QCOMPARE(e.model.Vsego, 80);
    QCOMPARE(bytesOf(e.model.Test), before);
    QCOMPARE(e.view.highlightedButtons(), QList<int>{80});

    // The last button leads nowhere beyond the count either.
    e.view.kol = QStringLiteral("80");
    e.model.SpeedButton2Click(81);
    QCOMPARE(e.model.Tek, 80);
    QCOMPARE(e.model.Vsego, 80);
}

void TestEditorModel::cutTo255ShownBack_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");

    QString letters;
    // The letters from а to я are 32 consecutive code points, and each takes one byte in the
    // file's code page. 300 letters are therefore 300 bytes, 45 too many.
    for (int i = 0; i < 300; ++i)
        letters.append(QChar(u'а' + i % 32));
    QTest::newRow("300 letters") << letters << letters.left(255);

    // A line break takes two bytes: 51 lines of "абв" fill the 255.
    QTest::newRow("line breaks count twice")
        << QStringLiteral("абв\n").repeated(80) << QStringLiteral("абв\n").repeated(51);
}

void TestEditorModel::cutTo255ShownBack()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);

    Editor e;
    e.fill();
    e.view.type(2, typed);
    // The limit is in bytes, not characters: 80 lines of three letters and a line break come to 80
    // * 5 = 400 bytes, and 51 of them fit exactly.
    QCOMPARE(int(e.model.Test.vopros(1).Variant2.Length), 255);
    QCOMPARE(e.model.Test.vopros(1).Variant2.text(), kept);
    // The box is not rewritten while the user is typing in it, so until the question is left it
    // may show more than the record holds.
    QCOMPARE(e.view.memos[2], typed); // the box still shows all while the question is shown

    // Going to another question and back fills the box again, and now the cut text appears.
    e.next();
    e.model.ButtonPredClick();
    QCOMPARE(e.view.memos[2], kept);
    QCOMPARE(e.model.Test.vopros(1).Variant2.text(), kept);
}

void TestEditorModel::radioChoiceStoredAtOnce()
{
    Editor e;
    e.fill();
    e.next();
    e.view.click(3);
    QCOMPARE(e.view.redRadios(), QList<int>{3});
    QCOMPARE(e.model.TekOtvet, 3);
    // The answer is in the record right after the click, without leaving the question, and it goes
    // to the question shown; question 1 keeps its own.
    QCOMPARE(e.model.Test.vopros(2).PravOtvet, 3);
    QCOMPARE(e.model.Test.vopros(1).PravOtvet, 1);
}

// The stored name is what follows the last separator, and both the slash and the backslash count
// as one, even when a path mixes them.
void TestEditorModel::picture_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("shownAsText"); // by the runner: the teacher is told

    QTest::newRow("Linux path") << "/home/teacher/Picture/cat.jpg" << "cat.jpg" << false;
    QTest::newRow("Windows path") << "C:\\Data\\Picture\\cat.jpg" << "cat.jpg" << false;
    QTest::newRow("both separators") << "C:\\Data/Picture\\sub/dog.jpg" << "dog.jpg" << false;
    // The ending is compared with regard to case: ".JPG" and ".jpeg" are stored unchanged, but
    // they are not ".jpg", so the teacher gets a message.
    QTest::newRow("capitals kept") << "/pics/PHOTO.JPG" << "PHOTO.JPG" << true;
    QTest::newRow("jpeg kept") << "/pics/photo.jpeg" << "photo.jpeg" << true;
    QTest::newRow("bare name") << "сова.jpg" << "сова.jpg" << false;
}

// A picture takes the place of the question's text: the box and the record receive the bare file
// name, and the folder it was chosen from is not kept.
void TestEditorModel::picture()
{
    QFETCH(QString, chosen);
    QFETCH(QString, stored);
    QFETCH(bool, shownAsText);

    Editor e;
    e.view.type(Q, QStringLiteral("Текст вопроса, который заменит рисунок"));
    FileDialog::setNextFileName(chosen);
    e.model.ButtonPictureClick();

    QCOMPARE(e.view.memos[Q], stored);
    QCOMPARE(e.model.Test.vopros(1).Vopros.text(), stored);
    const QStringList told = MessageBox::takeShownTexts();
    if (shownAsText) {
        QCOMPARE(told.size(), 1);
        // Two parts of the message are looked for instead of the whole text, so the rest of its
        // wording may change. QVERIFY2 prints the full message if one of them is missing.
        QVERIFY2(told.first().contains("Вместо рисунка «" + stored + "» ученик увидит это имя "
                                       "как текст")
                     && told.first().contains("оканчивалось на «.jpg»"),
                 qPrintable(told.first()));
    } else {
        QCOMPARE(told, QStringList{});
    }

    const QList<FileDialog::Request> requests = FileDialog::takeRequests();
    QCOMPARE(requests.size(), 1);
    const FileDialog::Request &r = requests.first();
    QCOMPARE(r.kind, FileDialog::Kind::Open);
    QCOMPARE(r.title, QStringLiteral("Загрузить рисунок"));
    QCOMPARE(r.folder, e.dir.path() + "/Picture/");
    QVERIFY(r.fileName.isEmpty());
    const QList<FileDialog::Filter> pictures{
        {QStringLiteral("JPEG Image File (*.jpg)"), QStringLiteral("*.jpg")},
        {QStringLiteral("JPEG Image File (*.jpeg)"), QStringLiteral("*.jpeg")}};
    QCOMPARE(r.filters, pictures);
}

// The text is typed before the dialog opens, so it would be lost if the box were cleared ahead of
// the choice.
void TestEditorModel::pictureCancelledChangesNothing()
{
    Editor e;
    e.view.type(Q, QStringLiteral("Вопрос"));
    const QByteArray before = bytesOf(e.model.Test);
    e.model.ButtonPictureClick(); // nothing queued: cancelled
    QCOMPARE(FileDialog::takeRequests().size(), 1);
    QCOMPARE(e.view.memos[Q], QStringLiteral("Вопрос"));
    QCOMPARE(bytesOf(e.model.Test), before);
}

QTEST_GUILESS_MAIN(TestEditorModel)
#include "tst_editormodel.moc"
