// The runner's windows without a mouse and through a screen reader: what the
// accessibility tree says (names, roles, states), where Tab goes, the keys of
// the moves, what is said on arriving at a question and about the time, and a
// whole attempt made by keys alone.

#include "EnlargedPicture.h"
#include "FileBytes.h"
#include "FileDialog.h"
#include "LocalExam.h"
#include "MessageBox.h"
#include "Otchet.h"
#include "PictureDescription.h"
#include "PictureLabel.h"
#include "ProgramDir.h"
#include "RegimTesta.h"
#include "RegimTestaAccess.h"
#include "Registraciy.h"
#include "Speech.h"
#include "Spravka.h"
#include "TestFiles.h"
#include "Ticker.h"

#include <QAccessible>
#include <QApplication>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstring>

using namespace RegimTestaAccess;

namespace {

// Qt owns the interface it returns, so callers don't delete it. The result is null for an object
// Qt has no interface for.
QAccessibleInterface *accessible(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// An object with no interface gives a marker text, so a comparison fails with something readable
// in the log and no null pointer is followed.
QString nameOf(QObject *object)
{
    QAccessibleInterface *a = accessible(object);
    return a ? a->text(QAccessible::Name) : QStringLiteral("<нет>");
}

// Reads the second text a screen reader may speak, after the name. The tests use it for the
// question's words, the checked variant and the time left. It has the same marker for a missing
// interface as nameOf.
QString descriptionOf(QObject *object)
{
    QAccessibleInterface *a = accessible(object);
    return a ? a->text(QAccessible::Description) : QStringLiteral("<нет>");
}

// Null unless a window of the program is active and something in it has the focus. That is why the
// tests call show() and setActiveWindow() before they press keys.
QWidget *focused()
{
    return QApplication::focusWidget();
}

// Compares by object name, so a failed check prints which widget had the focus, or a marker if
// none had.
QString focusName()
{
    return focused() ? focused()->objectName() : QStringLiteral("<никто>");
}

// Presses key at whatever has the focus, as the keyboard does.
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *at = focused();
    // On failure this returns from press alone. The failure is recorded, and the calling test goes
    // on to its next line.
    QVERIFY2(at, "nothing has the focus");
    QTest::keyClick(at, Qt::Key(key), modifiers);
}

// Types text where the focus is, one key a character, Cyrillic too.
void type(const QString &text)
{
    // The character travels as the event's text with an unknown key code, so no keyboard layout is
    // needed for Cyrillic. The focus is looked up for each event, so something must have it before
    // the call.
    for (const QChar c : text) {
        QKeyEvent keyPress(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(focused(), &keyPress);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(focused(), &release);
    }
}

// The object names Tab visits from the focus on, count steps.
QStringList tabWalk(int count)
{
    // The name is noted after each Tab, so the starting widget is not in the list unless the walk
    // comes round to it. From EditFam, five steps in the registration window end with EditFam
    // again.
    QStringList names;
    for (int i = 0; i < count; ++i) {
        press(Qt::Key_Tab);
        names << focusName();
    }
    return names;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once for each row. Methods under the plain private section are
// helpers and are not run by themselves.
class TestRunnerAccess : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before the first test.
    void initTestCase();
    // Runs before every test and every row of a table, so each starts from freshly made folders.
    void init();
    // Runs after every test and row, also after a failed one.
    void cleanup();

    // Texts without a window
    void timeLeftText_data();
    void timeLeftText();
    void warnings_data();
    void warnings();
    void firstUnanswered_data();
    void firstUnanswered();
    void pictureDescriptionFile_data();
    void pictureDescriptionFile();

    // Registration
    void registrationNamesAndTabOrder();
    void returnOnFocusedButtons();

    // Testing window
    void testingWindowTabOrderAndRoles();
    void variantsNamedByTheirText();
    void movesByKeys_data();
    void movesByKeys();
    void arrivalSaysQuestionAndCheckedVariant();
    void firstUnansweredKey();
    void keysNamedInTooltipsAndHelp();
    void studentGuideListsTheKeys();
    void timeLeftAtAnyMoment();
    void warningsAndTimeUpAtTheirMoment();
    void pictureSaysItsDescription();
    void pictureWithoutDescription();

    // Report
    void reportReadWhole();

    // All of it
    void wholeAttemptByKeysAlone();

private:
    QString writeTestFile(const TTest &t, const QString &name = QStringLiteral("t.tst"));
    // The result is null when the window can't be opened from the file. The caller owns the
    // window, and it goes away at the end of the test.
    std::unique_ptr<TFormRegimTesta> shownTestingWindow(const TTest &t);
    void writePicture(const QString &name);

    // One directory for the whole run. Its path stays the same, while cleanup empties it between
    // tests.
    QTemporaryDir m_dir;
};

void TestRunnerAccess::initTestCase()
{
    LocalExam::install();
    // The expected report text has a decimal comma, "50,00 %", as Russian number formatting writes
    // it. Setting the locale here keeps that from depending on the machine.
    QLocale::setDefault(QLocale(QStringLiteral("ru_RU")));
    // The tests call TimerTestTimer themselves, one call for one second, so the expected times are
    // exact however slowly a test runs.
    Ticker::setManualForTests(true);
}

void TestRunnerAccess::init()
{
    // Everything below writes under this directory, so a test must not go on without it.
    QVERIFY(m_dir.isValid());
    setProgramDirForTests(m_dir.path());
    makeProgramFolders(m_dir.path());
    // In these modes the tests read back what was shown or said (takeShown, takeShownTexts,
    // takeSaid) and prepare replies in advance (setNextFileName, setNextKey), with no person at
    // the screen.
    MessageBox::setTestMode(true);
    FileDialog::setTestMode(true);
    Speech::setTestMode(true);
}

void TestRunnerAccess::cleanup()
{
    setProgramDirForTests(QString());
    // removeRecursively deletes the directory itself as well as its contents, so it is made again
    // at the same path for the next init.
    QDir(m_dir.path()).removeRecursively();
    QDir().mkpath(m_dir.path());
}

// Returns the full path, ready for a Registration or for the file dialog's prepared reply. Two
// calls with the same name in one test write to the same file.
QString TestRunnerAccess::writeTestFile(const TTest &t, const QString &name)
{
    const QString path = m_dir.filePath(QStringLiteral("Tests/") + name);
    writeTest(path, t);
    return path;
}

// Opens the testing window directly, past the registration window, with a fixed student. The test
// file is written first because open reads it from the path in the Registration.
std::unique_ptr<TFormRegimTesta> TestRunnerAccess::shownTestingWindow(const TTest &t)
{
    auto w = TFormRegimTesta::open(Registration{writeTestFile(t), QStringLiteral("Петров"),
                                                QStringLiteral("Пётр"), QStringLiteral("Петрович")},
                                   nullptr);
    // A null window goes back untouched, before show() could be called on it.
    if (!w)
        return w;
    // A widget counts as focused only in the active window. Without these two steps focused()
    // could be null and press would have nowhere to send keys.
    w->show();
    QApplication::setActiveWindow(w.get());
    return w;
}

// The format is given as "jpeg" and does not depend on the extension in name. The method returns
// nothing because QVERIFY leaves by a plain return.
void TestRunnerAccess::writePicture(const QString &name)
{
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QVERIFY(QImageWriter(m_dir.filePath(QStringLiteral("Picture/") + name), "jpeg").write(image));
}

// --- Texts without a window ---

void TestRunnerAccess::timeLeftText_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    // 725 = 12 * 60 + 5. The rows also fix the Russian endings: 5 минут but 1 минута, 5 секунд but
    // 21 секунда.
    QTest::newRow("minutes and seconds") << qint64(725) << "Осталось времени: 12 минут 5 секунд";
    // A part that is zero is left out: 60 seconds is "1 минута" with no seconds after it.
    QTest::newRow("one minute") << qint64(60) << "Осталось времени: 1 минута";
    QTest::newRow("twenty-one seconds") << qint64(21) << "Осталось времени: 21 секунда";
    QTest::newRow("hours") << qint64(2 * 3600 + 2 * 60 + 3) << "Осталось времени: 2 часа 2 минуты 3 секунды";
    // Zero has a sentence of its own, not "0 секунд".
    QTest::newRow("none") << qint64(0) << "Время тестирования истекло";
}

void TestRunnerAccess::timeLeftText()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    QCOMPARE(timeLeft(seconds), text);
}

// Each row is one step of the clock, from before to after in seconds left. A warning belongs to
// the step that reaches its mark: 301 to 300 says it, 300 to 299 no longer does, so it is heard
// once.
void TestRunnerAccess::warnings_data()
{
    QTest::addColumn<qint64>("before");
    QTest::addColumn<qint64>("after");
    QTest::addColumn<QString>("said"); // empty: nothing
    const QString five = QStringLiteral("Внимание: до конца тестирования осталось 5 минут.");
    const QString one = QStringLiteral("Внимание: до конца тестирования осталась 1 минута. "
                                       "Завершить тестирование — Ctrl+Q.");
    QTest::newRow("five minutes reached") << qint64(301) << qint64(300) << five;
    QTest::newRow("after five minutes") << qint64(300) << qint64(299) << QString();
    QTest::newRow("well before") << qint64(302) << qint64(301) << QString();
    QTest::newRow("one minute reached") << qint64(61) << qint64(60) << one;
    // A step from 400 to 30 passes both 300 and 60. Only the later warning is said, since five
    // minutes would no longer be true.
    QTest::newRow("both in one step") << qint64(400) << qint64(30) << one;
    // Reaching zero has its own message, timeUp(), checked in warningsAndTimeUpAtTheirMoment.
    QTest::newRow("the end is told otherwise") << qint64(1) << qint64(0) << QString();
}

void TestRunnerAccess::warnings()
{
    QFETCH(qint64, before);
    QFETCH(qint64, after);
    QFETCH(QString, said);
    // No warning comes back as an empty optional. It is turned into an empty string so that one
    // column can hold both outcomes.
    QCOMPARE(warningBetween(before, after).value_or(QString()), said);
}

void TestRunnerAccess::firstUnanswered_data()
{
    QTest::addColumn<QList<int>>("answers"); // recorded at positions 1.., 0 none
    // dano is how many positions have been reached, kol how many the test asks, and target the
    // position to go to, with 0 when nothing is left to answer.
    QTest::addColumn<int>("dano");
    QTest::addColumn<int>("kol");
    QTest::addColumn<int>("target");
    QTest::newRow("at the start") << QList<int>{0} << 1 << 5 << 1;
    // All three reached positions have answers and the test has five, so the target is the next
    // new one, 3 + 1 = 4.
    QTest::newRow("all reached answered") << QList<int>{2, 3, 1} << 3 << 5 << 4;
    // Position 3 is reached but nothing is recorded there yet, so it is the target itself and not
    // position 4.
    QTest::newRow("the furthest not left yet") << QList<int>{2, 3, 0} << 3 << 5 << 3;
    // A gap comes before anything further on: position 2 has no answer, so position 3 and the
    // unreached ones don't matter.
    QTest::newRow("a gap") << QList<int>{2, 0, 1} << 3 << 5 << 2;
    QTest::newRow("everything answered") << QList<int>{1, 1, 1} << 3 << 3 << 0;
}

void TestRunnerAccess::firstUnanswered()
{
    QFETCH(QList<int>, answers);
    QFETCH(int, dano);
    QFETCH(int, kol);
    QFETCH(int, target);
    // In a zeroed record every position starts without an answer. Only the positions listed in the
    // row are then filled, counting from 1 where the list counts from 0.
    TRezult r = zeroRecord<TRezult>();
    for (int p = 1; p <= answers.size(); ++p)
        r.otvet(p).Otvet = answers.at(p - 1);
    // The namespace is spelled out because this method has the same name and would hide the
    // function.
    QCOMPARE(RegimTestaAccess::firstUnanswered(r, dano, kol), target);
}

void TestRunnerAccess::pictureDescriptionFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("read");
    QTest::newRow("plain") << QByteArray("Кот на крыше.") << "Кот на крыше.";
    // Line ends of either kind and runs of spaces become one space, and blanks at both ends go, so
    // the text is read as one sentence.
    QTest::newRow("lines and blanks") << QByteArray("  Кот\r\nна   крыше.\n\n") << "Кот на крыше.";
    // The mark is dropped and not read as a character. The letter after \xBF is Cyrillic, so it
    // ends the escape; a Latin letter from a to f there would be taken as part of it.
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBFКот") << "Кот";
    // An empty file gives the same result as no file.
    QTest::newRow("empty") << QByteArray() << QString();
}

void TestRunnerAccess::pictureDescriptionFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, read);
    // Only the path is used; no picture is written here, and the description is found without one.
    const QString picture = m_dir.filePath(QStringLiteral("Picture/kot.jpg"));
    QCOMPARE(PictureDescription::pathFor(picture), picture + QStringLiteral(".txt"));
    // This holds for every row because cleanup removes the file the previous row wrote.
    QCOMPARE(PictureDescription::read(picture), QString()); // none yet
    QFile file(PictureDescription::pathFor(picture));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closed before reading, so that no bytes are still waiting in the buffer when read opens the
    // same file.
    file.close();
    QCOMPARE(PictureDescription::read(picture), read);
}

// --- Registration ---

void TestRunnerAccess::registrationNamesAndTabOrder()
{
    TFormVxod w;
    w.show();
    QApplication::setActiveWindow(&w);
    const struct {
        QLineEdit *edit;
        QLabel *label;
        const char *name;
    } fields[] = {{w.EditFam, w.Label1, "Фамилия"}, {w.EditName, w.Label2, "Имя"}, {w.EditOtch, w.Label3, "Отчество"}};
    // Each box must be reachable, have a spoken name and be tied to its visible label, so that
    // what is heard matches what is seen.
    for (const auto &f : fields) {
        QAccessibleInterface *a = accessible(f.edit);
        QVERIFY(a);
        QCOMPARE(a->role(), QAccessible::EditableText);
        QCOMPARE(a->text(QAccessible::Name), QString::fromUtf8(f.name));
        QVERIFY(a->state().focusable);
        // The label is the box's label for a screen reader too.
        bool labelled = false;
        // relations gives pairs of an interface and a relation kind. Asked for Label, it lists
        // what labels this box, and one of those must be the very QLabel shown beside it.
        for (const auto &[other, relation] : a->relations(QAccessible::Label))
            labelled = labelled || other->object() == f.label;
        QVERIFY2(labelled, f.name);
    }
    QCOMPARE(focused(), static_cast<QWidget *>(w.EditFam));
    QVERIFY(accessible(w.EditFam)->state().focused);
    // The fifth Tab is back at EditFam, which proves that the window has just these five stops.
    QCOMPARE(tabWalk(5), (QStringList{"EditName", "EditOtch", "ButtonNext", "ButtonExit", "EditFam"}));
    QCOMPARE(accessible(w.ButtonNext)->role(), QAccessible::Button);
    QCOMPARE(nameOf(w.ButtonNext), QStringLiteral("Дальше"));
}

void TestRunnerAccess::returnOnFocusedButtons()
{
    TFormVxod w;
    w.show();
    QApplication::setActiveWindow(&w);
    // Only the surname is filled in, so the Next button is refused at the first name. That message
    // is the sign that the key really pressed the button.
    w.EditFam->setText(QStringLiteral("Ф"));
    // Return is the main key and Enter the one on the number pad; Qt tells them apart. The focus
    // is set anew for each key, so no round depends on where the last one left it.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        w.ButtonNext->setFocus();
        QTest::keyClick(w.ButtonNext, key);
        // Taking the texts also empties the list. A list of exactly one in each round shows that
        // the key pressed the button once, not twice.
        QCOMPARE(MessageBox::takeShownTexts(), QStringList{QStringLiteral("Введите имя!")});
    }
    w.ButtonExit->setFocus();
    QTest::keyClick(w.ButtonExit, Qt::Key_Return);
    QVERIFY(!w.isVisible());
}

// --- Testing window ---

void TestRunnerAccess::testingWindowTabOrderAndRoles()
{
    // The second number is how many questions the attempt asks, as in "1 из 3" below. It also
    // decides how many number buttons can be reached.
    auto w = shownTestingWindow(sampleTest(5, 3));
    QVERIFY(w);
    // The window opens at the question, not at the student's name.
    QCOMPARE(focusName(), QStringLiteral("MemoVopros"));
    QCOMPARE(nameOf(w->MemoVopros), QStringLiteral("Вопрос 1 из 3"));
    QVERIFY(accessible(w->MemoVopros)->state().focused);

    // The walk starts from MemoVopros and the list ends with it, so the whole circle is checked.
    // The number buttons stop at 3 because this attempt has three questions.
    const QStringList order{"RadioButtonVar1", "RadioButtonVar2", "RadioButtonVar3", "RadioButtonVar4",
                            "SpeedButtonPred", "SpeedButtonNext", "SpeedButton1", "SpeedButton2",
                            "SpeedButton3", "EditKol", "EditTekNomerVopros", "SpeedButtonHelp",
                            "SpeedButtonEndTest", "SpeedButton81", "EditTime", "EditFio",
                            "EditNameTest", "EditTimerEndTest", "MemoVopros"};
    QCOMPARE(tabWalk(order.size()), order);
    // And back the same way.
    QStringList back;
    // Shift+Tab reaches Qt as the Backtab key with Shift held. Three steps back from the question
    // give the last three stops before it, in reverse.
    for (int i = 0; i < 3; ++i) {
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        back << focusName();
    }
    QCOMPARE(back, (QStringList{"EditTimerEndTest", "EditNameTest", "EditFio"}));

    const struct {
        QWidget *widget;
        QAccessible::Role role;
        const char *name;
    } controls[] = {
        {w->SpeedButtonPred, QAccessible::Button, "Предыдущий"},
        {w->SpeedButtonNext, QAccessible::Button, "Следующий"},
        {w->SpeedButtonEndTest, QAccessible::Button, "Завершить тестирование"},
        {w->SpeedButtonHelp, QAccessible::Button, "Помощь"},
        {w->SpeedButton[0], QAccessible::Button, "Вопрос 1, текущий"},
        {w->SpeedButton[1], QAccessible::Button, "Вопрос 2"},
        {w->EditTime, QAccessible::EditableText, "Прошло времени, часы : минуты : секунды"},
        {w->EditTimerEndTest, QAccessible::EditableText, "Время для тестирования, минут"},
        {w->EditKol, QAccessible::EditableText, "Количество заданий"},
        {w->EditTekNomerVopros, QAccessible::EditableText, "Дано ответов"},
        {w->EditFio, QAccessible::EditableText, "Ученик"},
        {w->RadioButtonVar[0], QAccessible::RadioButton, "Вариант 1: "},
    };
    // Names are compared by their beginning, because a variant's name goes on with its text, which
    // depends on the question drawn. The arrays count from 0, so SpeedButton[0] is question 1.
    for (const auto &c : controls) {
        QAccessibleInterface *a = accessible(c.widget);
        QVERIFY(a);
        QCOMPARE(a->role(), c.role);
        QVERIFY2(a->text(QAccessible::Name).startsWith(QString::fromUtf8(c.name)),
                 qPrintable(a->text(QAccessible::Name)));
        // The role and name are not enough: a control without this state could not be reached by
        // Tab.
        QVERIFY2(a->state().focusable, c.name);
    }
    // Buttons of positions beyond the test are not reached.
    QVERIFY(accessible(w->SpeedButton[3])->state().invisible);
}

void TestRunnerAccess::variantsNamedByTheirText()
{
    auto w = shownTestingWindow(sampleTest(3, 3));
    // poryadok(1) is the number of the question that stands first in this attempt. In the sample
    // test variant k of question q reads "q.k", so for q = 2 the third one is named "Вариант 3:
    // 2.3".
    const int q = w->attempt().poryadok(1);
    for (int k = 1; k <= 4; ++k)
        QCOMPARE(nameOf(w->RadioButtonVar[k - 1]), QStringLiteral("Вариант %1: %2.%1").arg(k).arg(q));
    // One variant is on from the start, the first.
    QVERIFY(accessible(w->RadioButtonVar[0])->state().checked);
    // Each variant is a Tab stop of its own; the arrows and Space choose.
    w->RadioButtonVar[2]->setFocus();
    press(Qt::Key_Space);
    QVERIFY(accessible(w->RadioButtonVar[2])->state().checked);
    QVERIFY(!accessible(w->RadioButtonVar[0])->state().checked);
    press(Qt::Key_Space); // a variant that is on stays on
    QVERIFY(w->RadioButtonVar[2]->isChecked());
    // An arrow moves the focus and the choice together: from variant 3, Down gives variant 4 both.
    press(Qt::Key_Down);
    QCOMPARE(focused(), static_cast<QWidget *>(w->RadioButtonVar[3]));
    QVERIFY(w->RadioButtonVar[3]->isChecked());
    QCOMPARE(w->attempt().selectedVariant(), 4);
    press(Qt::Key_Down); // the last stays
    QCOMPARE(focused(), static_cast<QWidget *>(w->RadioButtonVar[3]));
    // Two steps up from variant 4 give variant 2. The attempt is asked as well as the button,
    // since its selection is what gets recorded.
    press(Qt::Key_Up);
    press(Qt::Key_Up);
    QCOMPARE(w->attempt().selectedVariant(), 2);
    // Moving by arrows must switch the old variant off. Exactly one may be on after all these
    // keys.
    int on = 0;
    for (QRadioButton *radio : w->RadioButtonVar)
        on += radio->isChecked() ? 1 : 0;
    QCOMPARE(on, 1);
}

void TestRunnerAccess::movesByKeys_data()
{
    // Keys and modifiers are kept as plain int in the table and turned back into Qt types at the
    // key click.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // This is the widget's object name, looked up with findChild. The rows put the move keys on
    // widgets of different kinds, since a text box or radio button could use such a key for
    // itself.
    QTest::addColumn<QString>("from"); // the widget with the focus
    QTest::addColumn<int>("startAt");
    QTest::addColumn<int>("tek");
    const int none = Qt::NoModifier;
    const int alt = Qt::AltModifier;
    QTest::newRow("Page Down at the question") << int(Qt::Key_PageDown) << none << "MemoVopros" << 1 << 2;
    QTest::newRow("Page Down at a variant") << int(Qt::Key_PageDown) << none << "RadioButtonVar2" << 1 << 2;
    QTest::newRow("Alt+Right at the clock") << int(Qt::Key_Right) << alt << "EditTime" << 1 << 2;
    QTest::newRow("Page Up") << int(Qt::Key_PageUp) << none << "MemoVopros" << 2 << 1;
    QTest::newRow("Alt+Left at the name") << int(Qt::Key_Left) << alt << "EditFio" << 2 << 1;
    QTest::newRow("Return on Следующий") << int(Qt::Key_Return) << none << "SpeedButtonNext" << 1 << 2;
    QTest::newRow("Space on Следующий") << int(Qt::Key_Space) << none << "SpeedButtonNext" << 1 << 2;
    QTest::newRow("Enter on Предыдущий") << int(Qt::Key_Enter) << none << "SpeedButtonPred" << 2 << 1;
    QTest::newRow("Return on number 2") << int(Qt::Key_Return) << none << "SpeedButton2" << 1 << 2;
    QTest::newRow("Space on number 1") << int(Qt::Key_Space) << none << "SpeedButton1" << 2 << 1;
}

void TestRunnerAccess::movesByKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, from);
    QFETCH(int, startAt);
    QFETCH(int, tek);
    auto w = shownTestingWindow(sampleTest(5, 5));
    // Position 2 can be reached only by leaving position 1, so the move is made through the
    // window's own handler before the key under test.
    if (startAt == 2)
        w->SpeedButtonNextClick();
    QCOMPARE(w->attempt().Tek, startAt);
    auto *at = w->findChild<QWidget *>(from);
    QVERIFY(at);
    at->setFocus();
    QCOMPARE(focused(), at);
    QTest::keyClick(at, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(w->attempt().Tek, tek);
    // A refused move would show a message, so an empty list means the key made an ordinary move.
    QVERIFY(MessageBox::takeShown().isEmpty());
    // Whatever the key, the student arrives at the question.
    QCOMPARE(focusName(), QStringLiteral("MemoVopros"));
    // The focus may have been on the clock or on a button. After the move it is on the question
    // and its name already has the new number.
    QCOMPARE(nameOf(w->MemoVopros), QStringLiteral("Вопрос %1 из 5").arg(tek));
}

void TestRunnerAccess::arrivalSaysQuestionAndCheckedVariant()
{
    auto w = shownTestingWindow(sampleTest(4, 3));
    Attempt &a = w->attempt();
    const auto question = [&](int p) { return a.poryadok(p); };
    // The name counts positions and the description gives the question's own words and the checked
    // variant. If question 3 stands first, it says "Вопрос 3. Отмечен вариант 1: 3.1."
    QCOMPARE(descriptionOf(w->MemoVopros),
             QStringLiteral("Вопрос %1. Отмечен вариант 1: %1.1.").arg(question(1)));

    w->RadioButtonVar[2]->setFocus();
    press(Qt::Key_Space);
    press(Qt::Key_PageDown);
    // Forward to a new question: the variant that stays on is said.
    QCOMPARE(focusName(), QStringLiteral("MemoVopros"));
    QCOMPARE(nameOf(w->MemoVopros), QStringLiteral("Вопрос 2 из 3"));
    // Position 2 has no record yet, so the variant chosen at position 1 is still on, and the
    // student has to hear that.
    QCOMPARE(descriptionOf(w->MemoVopros),
             QStringLiteral("Вопрос %1. Отмечен вариант 3: %1.3.").arg(question(2)));

    // Position 2 now gets variant 1 while position 1 has 3 recorded. The two differ, so the checks
    // below can tell the recorded answer from the one left on.
    w->RadioButtonVar[0]->setFocus();
    press(Qt::Key_Space);
    press(Qt::Key_PageUp);
    // Back: the variant recorded there.
    QCOMPARE(nameOf(w->MemoVopros), QStringLiteral("Вопрос 1 из 3"));
    QCOMPARE(descriptionOf(w->MemoVopros),
             QStringLiteral("Вопрос %1. Отмечен вариант 3: %1.3.").arg(question(1)));
    // Forward again, with the focus already on the question.
    QCOMPARE(focusName(), QStringLiteral("MemoVopros"));
    // The focus does not move here, so no focus change can refresh the texts. They must be right
    // all the same.
    press(Qt::Key_PageDown);
    QCOMPARE(nameOf(w->MemoVopros), QStringLiteral("Вопрос 2 из 3"));
    QCOMPARE(descriptionOf(w->MemoVopros),
             QStringLiteral("Вопрос %1. Отмечен вариант 1: %1.1.").arg(question(2)));
    // A refused move says its message in its box and moves nothing.
    w->SpeedButton[0]->setFocus();
    press(Qt::Key_Return);
    QCOMPARE(nameOf(w->MemoVopros), QStringLiteral("Вопрос 1 из 3"));
    QCOMPARE(nameOf(w->SpeedButton[0]), QStringLiteral("Вопрос 1, текущий"));
    QCOMPARE(nameOf(w->SpeedButton[1]), QStringLiteral("Вопрос 2"));
    // Going back from position 1 is refused. The message appears once and the attempt stays at 1.
    press(Qt::Key_PageUp);
    QCOMPARE(MessageBox::takeShownTexts(),
             QStringList{QStringLiteral("Текущий номер вопроса = 1. Это самый первый вопрос !")});
    QCOMPARE(a.Tek, 1);
}

void TestRunnerAccess::firstUnansweredKey()
{
    auto w = shownTestingWindow(sampleTest(6, 5));
    Attempt &a = w->attempt();
    // Nothing is answered yet and position 1 is the first without an answer, so there is nowhere
    // to go. The student is told so and does not wonder about a dead key.
    press(Qt::Key_End, Qt::AltModifier);
    QCOMPARE(Speech::takeSaid(), QStringList{alreadyAtFirstUnanswered()});
    QCOMPARE(a.Tek, 1);

    // Answers 2, 3, 4 at positions 1 to 3, then back to 1.
    for (int p = 1; p <= 3; ++p) {
        // The array counts from 0, so RadioButtonVar[p] is variant p + 1: position 1 gets 2,
        // position 2 gets 3, position 3 gets 4.
        w->RadioButtonVar[p]->setFocus();
        press(Qt::Key_Space);
        press(Qt::Key_PageDown);
    }
    QCOMPARE(a.Tek, 4);
    press(Qt::Key_Home, Qt::AltModifier); // no key of ours: nothing moves
    // Three steps from 4 back to 1. Leaving position 4 records the variant that was still on
    // there, 4, although it was not chosen at that position.
    for (int p = 4; p > 1; --p)
        press(Qt::Key_PageUp);
    QCOMPARE(a.Tek, 1);
    press(Qt::Key_End, Qt::AltModifier);
    // Position 4 was left going back, so 5 is the first without an answer.
    QCOMPARE(a.Tek, 5);
    // The jump passes through positions as ordinary moves do, so position 5 now counts as reached.
    QCOMPARE(a.DanoOtvetov, 5);
    QVERIFY(MessageBox::takeShown().isEmpty());
    QCOMPARE(focusName(), QStringLiteral("MemoVopros"));
    QCOMPARE(nameOf(w->MemoVopros), QStringLiteral("Вопрос 5 из 5"));
    // The moves on the way recorded what each position had.
    const int expected[] = {2, 3, 4, 4};
    // Positions 1 to 3 keep what was chosen and 4 has the variant carried over from 3. The jump
    // changed none of them.
    for (int p = 1; p <= 4; ++p)
        QCOMPARE(a.rezult().otvet(p).Otvet, expected[p - 1]);

    press(Qt::Key_PageUp);
    press(Qt::Key_PageDown); // 5 is recorded now: every answer given
    press(Qt::Key_End, Qt::AltModifier);
    // Only the last text is compared, as the earlier jump may have said something too.
    QCOMPARE(Speech::takeSaid().last(), allAnswered());
    QCOMPARE(a.Tek, 5);
}

void TestRunnerAccess::keysNamedInTooltipsAndHelp()
{
    auto w = shownTestingWindow(sampleTest(3, 3));
    QVERIFY(w->SpeedButtonPred->toolTip().contains(QStringLiteral("Page Up")));
    QVERIFY(w->SpeedButtonNext->toolTip().contains(QStringLiteral("Page Down")));
    QVERIFY(w->SpeedButtonEndTest->toolTip().contains(QStringLiteral("Ctrl+Q")));
    QVERIFY(w->SpeedButton81->toolTip().contains(QStringLiteral("Ctrl+T")));
    QVERIFY(w->SpeedButton[1]->toolTip().contains(QStringLiteral("Alt+End")));

    // The about window keeps its five lines; the keys are a button beside them.
    QStringList memo;
    // Opening the about window blocks until it is closed. The timer is set beforehand and fires
    // inside that window's event loop, where the lambda can read it, press its buttons and close
    // it.
    QTimer::singleShot(0, this, [&] {
        auto *about = qobject_cast<TFormSpravka *>(QApplication::activeModalWidget());
        QVERIFY(about);
        memo = about->Memo1->toPlainText().split(QLatin1Char('\n'));
        // The sizes are pinned so that the added button leaves the old layout where it was.
        QCOMPARE(about->Button1->geometry(), QRect(144, 160, 75, 25));
        QCOMPARE(about->size(), QSize(352, 196));
        about->ButtonKeys->setFocus();
        QTest::keyClick(about->ButtonKeys, Qt::Key_Return);
        about->Button1->setFocus();
        // This closes the about window. Without it press(Qt::Key_Space) below would not return.
        QTest::keyClick(about->Button1, Qt::Key_Return);
    });
    w->SpeedButtonHelp->setFocus();
    press(Qt::Key_Space);
    // memo was filled by the lambda while the key press was still running, so it can be compared
    // only now.
    QCOMPARE(memo, TFormSpravka::lines());
    const auto shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().caption, QStringLiteral("Клавиши"));
    // Every line of keyLines() must be in the box, so a key added there can't be missing from the
    // help.
    for (const QString &line : keyLines())
        QVERIFY2(shown.first().text.contains(line), qPrintable(line));
    QVERIFY(shown.first().text.contains(QStringLiteral("Page Down или Alt+Стрелка вправо — следующий вопрос")));
    QVERIFY(shown.first().text.contains(QStringLiteral("Ctrl+Q — завершить тестирование")));
}

void TestRunnerAccess::studentGuideListsTheKeys()
{
    // The guide's table of keys is the program's: "| Ctrl+Q | завершить тестирование |".
    const QString guide = QString::fromUtf8(fileBytes(QStringLiteral(LAB_STUDENT_GUIDE)));
    // An unreadable or misplaced guide would give no bytes; this check tells that apart from a
    // missing row.
    QVERIFY(!guide.isEmpty());
    // The order must match keyLines(), since both are read by the same index.
    const QList<Command> commands{Command::Previous, Command::Next, Command::FirstUnanswered,
                                  Command::End, Command::TimeLeft};
    const QStringList lines = keyLines();
    for (int i = 0; i < commands.size(); ++i) {
        QVERIFY(lines.at(i).startsWith(keyNames(commands.at(i))));
        // The line's dash becomes the table's column border. The line is copied first because
        // replace changes the string it is called on.
        const QString row = QStringLiteral("| ") + QString(lines.at(i)).replace(QStringLiteral(" — "), QStringLiteral(" | "))
                            + QStringLiteral(" |");
        QVERIFY2(guide.contains(row), qPrintable(row));
    }
}

void TestRunnerAccess::timeLeftAtAnyMoment()
{
    // The third number is the time allowed in minutes, here 120 seconds.
    auto w = shownTestingWindow(sampleTest(3, 3, 2));
    press(Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(Speech::takeSaid(), QStringList{QStringLiteral("Осталось времени: 2 минуты")});
    // Said where the focus is, as its description while it stays there.
    QCOMPARE(descriptionOf(w->MemoVopros), QStringLiteral("Осталось времени: 2 минуты"));
    // Five seconds pass: 120 - 5 = 115, which is 1 minute 55 seconds.
    for (int i = 0; i < 5; ++i)
        w->TimerTestTimer();
    // The clock face is a Tab stop that says the time left when reached or pressed.
    press(Qt::Key_Tab, Qt::NoModifier);
    QVERIFY(!descriptionOf(w->MemoVopros).startsWith(QStringLiteral("Осталось"))); // given back
    w->SpeedButton81->setFocus();
    // Reaching the clock is enough to have the time in its name, with no key pressed.
    QCOMPARE(nameOf(w->SpeedButton81), QStringLiteral("Осталось времени: 1 минута 55 секунд"));
    QVERIFY(accessible(w->SpeedButton81)->state().focused);
    w->TimerTestTimer();
    press(Qt::Key_Space);
    // The list has one text only, so reaching the clock gave the time through its name and not
    // through Speech as well. The sixth second makes it 114 = 1 minute 54.
    QCOMPARE(Speech::takeSaid(), QStringList{QStringLiteral("Осталось времени: 1 минута 54 секунды")});
    QCOMPARE(nameOf(w->SpeedButton81), QStringLiteral("Осталось времени: 1 минута 54 секунды"));
    QCOMPARE(w->EditTime->text(), QStringLiteral("0 : 0 : 6")); // the clock looks as before
}

void TestRunnerAccess::warningsAndTimeUpAtTheirMoment()
{
    // Six minutes are 360 seconds. The ticks below add up to that, 60 + 240 + 60, and stop one
    // short of each mark to show that nothing comes early.
    auto w = shownTestingWindow(sampleTest(3, 3, 6));
    const auto tick = [&](int count) {
        for (int i = 0; i < count; ++i)
            w->TimerTestTimer();
    };
    tick(59);
    QCOMPARE(Speech::takeSaid(), QStringList());
    tick(1); // 5 minutes left
    // The step from 301 to 300 does give a warning, as the table in warnings_data shows, so the
    // optional has a value to take.
    QCOMPARE(Speech::takeSaid(), QStringList{*warningBetween(301, 300)});
    tick(239);
    QCOMPARE(Speech::takeSaid(), QStringList());
    tick(1); // 1 minute left
    QCOMPARE(Speech::takeSaid(), QStringList{*warningBetween(61, 60)});
    tick(59);
    // 359 seconds have passed and one is left: the clock still runs and no message has come.
    QVERIFY(w->TimerTest->isActive());
    QCOMPARE(MessageBox::takeShown().size(), 0);
    tick(1); // the time is up: told at once, with the time message
    QCOMPARE(Speech::takeSaid(), QStringList{timeUp()});
    QCOMPARE(MessageBox::takeShownTexts(),
             QStringList{QStringLiteral("Извините, но время тестирования истекло !")});
    // The clock stops at the limit, so the time shown stays at six minutes and the message is not
    // repeated by later ticks.
    QVERIFY(!w->TimerTest->isActive());
    QCOMPARE(w->EditTime->text(), QStringLiteral("0 : 6 : 0"));
    press(Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(Speech::takeSaid(), QStringList{QStringLiteral("Время тестирования истекло")});
    // Told once; a move is refused with the message as before, and the end works.
    press(Qt::Key_PageDown);
    QCOMPARE(MessageBox::takeShownTexts(),
             QStringList{QStringLiteral("Извините, но время тестирования истекло !")});
    QCOMPARE(w->attempt().Tek, 1);
}

void TestRunnerAccess::pictureSaysItsDescription()
{
    writePicture(QStringLiteral("kot.jpg"));
    // The description lies beside the picture under its full name plus .txt. Both files must be
    // there before the window opens, because it shows question 1 at once.
    QFile words(m_dir.filePath(QStringLiteral("Picture/kot.jpg.txt")));
    QVERIFY(words.open(QIODevice::WriteOnly));
    words.write("Рыжий кот\nсидит на заборе.");
    words.close();
    TTest t = sampleTest(1, 1);
    // A question whose text is the name of a picture file is shown as that picture, and the focus
    // goes to ImageVopros in place of MemoVopros.
    t.vopros(1).Vopros.assign(QStringLiteral("kot.jpg"));
    auto w = shownTestingWindow(t);
    QCOMPARE(focused(), static_cast<QWidget *>(w->ImageVopros));
    QCOMPARE(nameOf(w->ImageVopros), QStringLiteral("Вопрос 1 из 1. Рисунок. Рыжий кот сидит на заборе."));
    // The picture's words are in the name already, so the description has only the checked variant
    // and nothing is said twice.
    QCOMPARE(descriptionOf(w->ImageVopros), QStringLiteral("Отмечен вариант 1: 1.1."));
    // Enlarged, it says the same.
    press(Qt::Key_Return);
    // The enlarged picture opens without holding up the key press, so it can be examined here and
    // closed at the end.
    QVERIFY(w->FormPicture);
    QCOMPARE(nameOf(w->FormPicture->ImagePicture), QStringLiteral("Рисунок. Рыжий кот сидит на заборе."));
    QCOMPARE(descriptionOf(w->FormPicture), QStringLiteral("Рисунок. Рыжий кот сидит на заборе."));
    QCOMPARE(w->FormPicture->focusWidget(), static_cast<QWidget *>(w->FormPicture->ImagePicture));
    w->FormPicture->close();
}

void TestRunnerAccess::pictureWithoutDescription()
{
    writePicture(QStringLiteral("dom.jpg"));
    TTest t = sampleTest(1, 1);
    t.vopros(1).Vopros.assign(QStringLiteral("dom.jpg"));
    auto w = shownTestingWindow(t);
    // With no text beside the picture, a standing sentence takes its place, so the student learns
    // that there is a picture and that it has no description.
    QCOMPARE(nameOf(w->ImageVopros),
             QStringLiteral("Вопрос 1 из 1. Рисунок. ") + PictureDescription::missing());
    // Only the stem of the word for teacher is looked for, so any ending will do.
    QVERIFY(PictureDescription::missing().contains(QStringLiteral("учител")));
}

// --- Report ---

void TestRunnerAccess::reportReadWhole()
{
    TRezult r = zeroRecord<TRezult>();
    r.Fam.assign(QStringLiteral("Иванов"));
    r.Name.assign(QStringLiteral("Иван"));
    r.Otch.assign(QStringLiteral("Иванович"));
    // Two answers are given and one of them is right, so the percentage is 1 / 2 = 50,00.
    r.DanoOtvetov = 2;
    // The fields in order are the question's number, the answer and the status, where 1 reads
    // ВЕРНО and 0 НЕВЕРНО in the rows below.
    r.otvet(1) = {4, 1, 1, {}};
    r.otvet(2) = {9, 3, 0, {}};
    TFormOtchet report(r, nullptr);
    report.show();
    QApplication::setActiveWindow(&report);
    QCOMPARE(focused(), static_cast<QWidget *>(report.ButtonExit));
    QCOMPARE(tabWalk(3), (QStringList{"ListBoxResult", "LabelProcent", "ButtonExit"}));

    // The spoken name is a full sentence, while the label itself shows only "50,00 %". Heard
    // alone, the number would not say what it measures.
    const QString percent = QStringLiteral("Процент правильных ответов = 50,00 %");
    QCOMPARE(nameOf(report.LabelProcent), percent);
    QVERIFY(accessible(report.LabelProcent)->state().focusable);
    QVERIFY(descriptionOf(&report).contains(percent));
    QVERIFY(descriptionOf(&report).startsWith(QStringLiteral("Иванов, Иван, Иванович")));

    QAccessibleInterface *list = accessible(report.ListBoxResult);
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Ответы"));
    QStringList rows;
    // Only children with the list item role are collected, as a list's interface may have others,
    // such as a scroll bar.
    for (int i = 0; i < list->childCount(); ++i) {
        if (list->child(i)->role() == QAccessible::ListItem)
            rows << list->child(i)->text(QAccessible::Name);
    }
    QCOMPARE(rows, (QStringList{"1 из 2: Номер вопроса = 4,  Ответ = 1,  Статус = ВЕРНО",
                                "2 из 2: Номер вопроса = 9,  Ответ = 3,  Статус = НЕВЕРНО"}));
    // The first row is current as the list gets the focus, and nothing looks selected.
    QCOMPARE(report.ListBoxResult->currentRow(), 0);
    // In Qt the current row and the selected rows are separate, so a reader can start at the first
    // row while the list looks untouched.
    QVERIFY(report.ListBoxResult->selectedItems().isEmpty());
    // The look as laid out stays.
    QCOMPARE(report.LabelProcent->pos(), QPoint(304, 264));
    QCOMPARE(report.LabelProcent->text(), QStringLiteral("50,00 %"));
}

// --- All of it ---

void TestRunnerAccess::wholeAttemptByKeysAlone()
{
    TFormVxod w;
    w.show();
    QApplication::setActiveWindow(&w);
    // Set before the Next button is pressed, since the dialog takes its file name from here the
    // moment it is asked.
    FileDialog::setNextFileName(writeTestFile(sampleTest(6, 4, 5)));
    type(QStringLiteral("Клавишин"));
    press(Qt::Key_Tab);
    type(QStringLiteral("Иван"));
    press(Qt::Key_Tab);
    type(QStringLiteral("Иванович"));
    press(Qt::Key_Tab);
    QCOMPARE(focused(), static_cast<QWidget *>(w.ButtonNext));
    QCOMPARE(w.EditOtch->text(), QStringLiteral("Иванович"));

    // These three are filled inside the timer's lambda and read after the last window has closed,
    // so they live out here.
    QStringList heard; // the question area's name at each arrival
    QStringList reportNames;
    QList<int> variants; // the variants chosen, position by position
    // Pressing Return on the Next button does not come back until the attempt is over. The timer
    // is set first and fires inside the testing window's event loop, where the whole attempt is
    // made.
    QTimer::singleShot(0, this, [&] {
        TFormRegimTesta *t = w.FormRegimTesta;
        QVERIFY(t && t->isVisible());
        QApplication::setActiveWindow(t);
        const auto arrivedAt = [&] {
            QCOMPARE(focused(), static_cast<QWidget *>(t->MemoVopros));
            heard << nameOf(t->MemoVopros);
        };
        // Call it only with the focus on the question: the variants come right after it in Tab
        // order, so k steps reach variant k.
        const auto choose = [&](int k) {
            // Tab from the question to variant k, Space turns it on.
            for (int i = 0; i < k; ++i)
                press(Qt::Key_Tab);
            QCOMPARE(focused(), static_cast<QWidget *>(t->RadioButtonVar[k - 1]));
            press(Qt::Key_Space);
        };
        arrivedAt();
        choose(2);
        press(Qt::Key_PageDown);
        arrivedAt();
        choose(4);
        // Position 2 is therefore recorded as 3, not 4, which the saved file must show at the end.
        press(Qt::Key_Up); // the arrow turns on variant 3 instead
        press(Qt::Key_Right, Qt::AltModifier);
        arrivedAt();
        choose(1);
        press(Qt::Key_PageUp); // back to 2, which says variant 3
        arrivedAt();
        QVERIFY(descriptionOf(t->MemoVopros).contains(QStringLiteral("Отмечен вариант 3")));
        // From position 2 the first without an answer is 4. Position 3 is passed on the way but
        // not noted in heard, since arrivedAt runs only where the test calls it.
        press(Qt::Key_End, Qt::AltModifier); // on to 4, through 3
        arrivedAt();
        choose(4);
        variants = {2, 3, 1, 4};

        // The reply must be ready before Ctrl+Q, because the question is asked while that key
        // press is being handled.
        MessageBox::setNextKey(MessageBox::Key::Enter); // the end's question: Enter is Yes
        // The report blocks the Ctrl+Q press just as the testing window blocks Return, so its keys
        // too are prepared by a timer set beforehand.
        QTimer::singleShot(0, this, [&] {
            auto *report = t->FormOtchet;
            QVERIFY(report && report->isVisible());
            QApplication::setActiveWindow(report);
            QCOMPARE(focused(), static_cast<QWidget *>(report->ButtonExit));
            press(Qt::Key_Tab);
            // From the exit button the first Tab goes to the list and the second to the
            // percentage, whose name is kept for the check below.
            press(Qt::Key_Tab);
            reportNames << nameOf(focused());
            press(Qt::Key_Tab);
            QCOMPARE(focused(), static_cast<QWidget *>(report->ButtonExit));
            // Closing the report lets the Ctrl+Q press return, then the testing window end, then
            // the Return press below.
            press(Qt::Key_Return);
        });
        press(Qt::Key_Q, Qt::ControlModifier);
    });
    press(Qt::Key_Return);

    QCOMPARE(heard, (QStringList{"Вопрос 1 из 4", "Вопрос 2 из 4", "Вопрос 3 из 4", "Вопрос 2 из 4",
                                 "Вопрос 4 из 4"}));
    QCOMPARE(reportNames.size(), 1);
    QVERIFY2(reportNames.first().startsWith(QStringLiteral("Процент правильных ответов = ")),
             qPrintable(reportNames.first()));
    QVERIFY(!w.isVisible()); // the program ends

    const QStringList results = QDir(m_dir.filePath("Rezult")).entryList(QDir::Files);
    QCOMPARE(results.size(), 1);
    const QByteArray bytes = fileBytes(m_dir.filePath("Rezult/" + results.first()));
    // The results file is the record's bytes and nothing more. The size is checked before the
    // copy, so memcpy does not read past the end of a short file.
    QCOMPARE(bytes.size(), qsizetype(sizeof(TRezult)));
    TRezult record = zeroRecord<TRezult>();
    std::memcpy(&record, bytes.constData(), sizeof record);
    QCOMPARE(record.DanoOtvetov, 4);
    // What was written to disk is compared with what the keys chose, including the answers made
    // after going back.
    for (int p = 1; p <= 4; ++p)
        QCOMPARE(record.otvet(p).Otvet, variants.at(p - 1));
    // The test asked four questions, so the position after them keeps its zero.
    QCOMPARE(record.otvet(5).Otvet, 0);
    QCOMPARE(record.Fam.text(), QStringLiteral("Клавишин"));
}

// Makes the main function with a QApplication, which widgets need. The .moc file is included below
// because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestRunnerAccess)
#include "tst_runner_access.moc"
