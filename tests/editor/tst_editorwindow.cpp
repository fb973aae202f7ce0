// The window: its controls, their binding to the model, the key filters and
// closing with unsaved changes.

#include "EditorFixture.h"
#include "KeyboardChecks.h"
#include "MainVopros.h"
#include "TestRulesDialog.h"

#include <QAccessible>
#include <QDialogButtonBox>
#include <QSpinBox>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {

// Foreground colours that mark state on the form: Red for the chosen answer's radio button and for
// the current question's number button, Black for the others.
const QColor Red(255, 0, 0);
const QColor Black(0, 0, 0);

// A program folder and a shown window with boxes and dialogs answered by the test.
struct Window {
    // Declared before form, so it is destroyed after it: the folder on disk outlives the window
    // that works in it.
    QTemporaryDir dir;
    TFormMainVopros form;

    // The form is a member, so it is already constructed when this body runs. Its constructor sees
    // neither the temporary program folder nor the test modes; only show() and what follows do.
    // Code that reads the folder while the form is being constructed would not get this one.
    Window()
    {
        QDir(dir.path()).mkpath(QStringLiteral("Tests"));
        QDir(dir.path()).mkpath(QStringLiteral("Picture"));
        setProgramDirForTests(dir.path());
        // From here on message boxes and file dialogs are recorded and answered by the test. A
        // test queues its answer or file name before the step that asks, then takes the record
        // afterwards.
        MessageBox::setTestMode(true);
        FileDialog::setTestMode(true);
        form.show();
    }
    // Runs before form and dir are destroyed, so the program folder setting stops naming the
    // temporary folder before that folder is removed.
    ~Window() { setProgramDirForTests(QString()); }

    // Searches the whole child tree by object name and by type, so get<QWidget> finds a control of
    // whatever widget class while get<QLabel> finds labels only. Gives null when nothing fits, and
    // many tests use the result unchecked; the warning then names the control behind the crash.
    template <typename W>
    W *get(const QString &name)
    {
        W *w = form.findChild<W *>(name);
        if (!w)
            qWarning("no control %s", qPrintable(name));
        return w;
    }
    QLineEdit *edit(const QString &name) { return get<QLineEdit>(name); }
    QPlainTextEdit *memo(const QString &name) { return get<QPlainTextEdit>(name); }
    // k counts from 1 to VariantCount, like the right answer's number in the record.
    QRadioButton *radio(int k) { return get<QRadioButton>(QStringLiteral("RadioButton%1").arg(k)); }
    // n is the question number, from 1 to MaxQuestions.
    QToolButton *button(int n) { return get<QToolButton>(QStringLiteral("SpeedButton%1").arg(n)); }
    QString testPath(const QString &name) const { return dir.path() + "/Tests/" + name; }
};

// Types the text key by key, as a keyboard with a Cyrillic layout would.
void typeText(QWidget *w, const QString &text)
{
    // The char overload of keyClick works out a key code from a Latin-1 character, and toLatin1()
    // gives 0 for a Cyrillic one. Such letters are therefore sent with an unknown key code and the
    // letter as the event's text, which is what text boxes insert. "Что" becomes three such
    // events, "12" two ordinary clicks.
    for (QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(w, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

QColor captionColour(const QWidget *w, QPalette::ColorRole role)
{
    // Reads the palette, not the painted pixels, so the caller must name the role the control
    // paints its text with: ButtonText for number buttons, Text for line edits, WindowText for
    // radio buttons.
    return w->palette().color(role);
}

} // namespace

// Qt Test calls the private slots in the order of declaration. A slot whose name ends in _data is
// not a test: it runs before the slot it is named after and fills the table, and that slot then
// runs once for each row. The tests build a new form each time, so edits in one window do not
// reach the next.
class TestEditorWindow : public QObject {
    Q_OBJECT
private slots:
    void startState();
    void numberButtons();
    void layout_data();
    void layout();
    void fontsAndColours_data();
    void fontsAndColours();
    void clientAreaBelowTheMenuBar();
    void menus();
    void typingReachesTheRecord();
    void settingABoxStoresItBack();
    void radioClickPaintsAndStores();
    void numberButtonClickJumps();
    void typedKeys_data();
    void typedKeys();
    void deleteRemovesInTheName();
    void paste_data();
    void paste();
    void loadedNameKeptAsItStands();
    void closeAsksAboutUnsavedChanges();
    void exitMenusAsk_data();
    void exitMenusAsk();
    void writtenLoadedSavedIsByteIdentical();
    void tabLeavesEveryBox();
    void displaysChangeOnNoKey();
    void laidOutBeforeItIsShown();
    void rulesChosenByKeyboard();
    void rulesDialogControlsAreNamedAndReached();
    void rulesDialogShowsTheFileFault();
};

void TestEditorWindow::startState()
{
    Window w;
    QCOMPARE(w.form.windowTitle(), QStringLiteral("Программа создания тестов"));
    QCOMPARE(w.edit("EditKol")->text(), QStringLiteral("0"));
    QCOMPARE(w.edit("EditTekNomerVopros")->text(), QStringLiteral("1"));
    QCOMPARE(w.edit("EditVsegoVopros")->text(), QStringLiteral("1"));
    QVERIFY(w.edit("EditNameTest")->text().isEmpty());
    QVERIFY(w.edit("EditKolMin")->text().isEmpty());
    QVERIFY(w.memo("MemoVopros")->toPlainText().isEmpty());
    // The first variant is the right one by default. The radio button, its colour and the record,
    // checked after the loop, must agree on that.
    for (int k = 1; k <= VariantCount; ++k) {
        QVERIFY(w.memo(QStringLiteral("MemoVariant%1").arg(k))->toPlainText().isEmpty());
        QCOMPARE(w.radio(k)->isChecked(), k == 1);
        QCOMPARE(captionColour(w.radio(k), QPalette::WindowText), k == 1 ? Red : Black);
    }
    QCOMPARE(w.form.model().Test.vopros(1).PravOtvet, 1);
    // Opening the window must raise no message.
    QVERIFY(MessageBox::takeShown().isEmpty());
}

void TestEditorWindow::numberButtons()
{
    Window w;
    for (int n = 1; n <= MaxQuestions; ++n) {
        QToolButton *b = w.button(n);
        QVERIFY(b);
        QCOMPARE(b->property("Tag").toInt(), n);
        QCOMPARE(b->text(), QString::number(n));
        // Without focus on click, a jump to another question does not take the keyboard away from
        // the box being typed in.
        QCOMPARE(b->focusPolicy(), Qt::NoFocus);
        // Twenty buttons to a panel: button 20 gives 19 / 20 + 1 = 1 and button 21 gives 20 / 20 +
        // 1 = 2.
        QCOMPARE(b->parentWidget()->objectName(), QStringLiteral("Panel%1").arg((n - 1) / 20 + 1));
        QCOMPARE(b->size(), QSize(23, 22));
        // The position starts again in each panel: buttons 1 and 21 stand at 5, button 20 at 5 +
        // 24 * 19 = 461. With its width of 23 it ends at 484, inside a panel 489 wide.
        QCOMPARE(b->x(), 5 + 24 * ((n - 1) % 20));
        // Button 1 is highlighted from the start.
        QCOMPARE(b->font().bold(), n == 1);
        QCOMPARE(b->font().pointSize(), n == 1 ? 14 : 8);
        QCOMPARE(captionColour(b, QPalette::ButtonText), n == 1 ? Red : Black);
    }
}

void TestEditorWindow::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("container");
    // Relative to the container, not to the window, which is why each row names both.
    QTest::addColumn<QRect>("geometry");

    QTest::newRow("Label1") << "Label1" << "ClientArea" << QRect(8, 16, 96, 13);
    QTest::newRow("EditNameTest") << "EditNameTest" << "ClientArea" << QRect(108, 13, 381, 21);
    QTest::newRow("EditTekNomerVopros")
        << "EditTekNomerVopros" << "GroupBoxTekNomerVopros" << QRect(8, 16, 89, 37);
    QTest::newRow("EditVsegoVopros") << "EditVsegoVopros" << "GroupBox5" << QRect(32, 14, 73, 37);
    QTest::newRow("GroupBox4") << "GroupBox4" << "ClientArea" << QRect(784, 0, 225, 57);
    QTest::newRow("EditKol") << "EditKol" << "GroupBox4" << QRect(80, 19, 73, 32);
    QTest::newRow("MemoVopros") << "MemoVopros" << "GroupBox1" << QRect(8, 16, 313, 281);
    QTest::newRow("ButtonPicture") << "ButtonPicture" << "GroupBox1" << QRect(96, 312, 131, 25);
    QTest::newRow("MemoVariant1") << "MemoVariant1" << "GroupBox2" << QRect(40, 16, 609, 41);
    QTest::newRow("MemoVariant4") << "MemoVariant4" << "GroupBox2" << QRect(40, 224, 609, 49);
    QTest::newRow("Label5") << "Label5" << "GroupBox2" << QRect(16, 232, 15, 29);
    QTest::newRow("RadioButton3") << "RadioButton3" << "GroupBox3" << QRect(400, 24, 49, 17);
    QTest::newRow("Panel1") << "Panel1" << "ClientArea" << QRect(8, 432, 489, 25);
    QTest::newRow("Panel4") << "Panel4" << "ClientArea" << QRect(8, 528, 489, 25);
    QTest::newRow("ButtonPred") << "ButtonPred" << "ClientArea" << QRect(528, 480, 105, 33);
    QTest::newRow("ButtonNext") << "ButtonNext" << "ClientArea" << QRect(672, 480, 105, 33);
    QTest::newRow("EditKolMin") << "EditKolMin" << "GroupBox6" << QRect(13, 15, 94, 37);
}

void TestEditorWindow::layout()
{
    QFETCH(QString, name);
    QFETCH(QString, container);
    QFETCH(QRect, geometry);

    Window w;
    QWidget *control = w.get<QWidget>(name);
    QVERIFY(control);
    // The parent comes first: the same rectangle inside another container would be another place
    // on the screen.
    QCOMPARE(control->parentWidget()->objectName(), container);
    QCOMPARE(control->geometry(), geometry);
}

void TestEditorWindow::fontsAndColours_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QColor>("colour"); // invalid: the system's

    QTest::newRow("Label1") << "Label1" << "Название теста" << 8 << true << QColor();
    QTest::newRow("EditNameTest") << "EditNameTest" << "" << 8 << false << QColor();
    QTest::newRow("EditTekNomerVopros") << "EditTekNomerVopros" << "" << 18 << true << QColor(0, 0, 255);
    QTest::newRow("EditVsegoVopros") << "EditVsegoVopros" << "" << 18 << true << QColor(128, 0, 128);
    QTest::newRow("EditKol") << "EditKol" << "" << 14 << true << QColor();
    QTest::newRow("EditKolMin") << "EditKolMin" << "" << 18 << true << QColor(0, 128, 128);
    QTest::newRow("MemoVopros") << "MemoVopros" << "" << 8 << false << QColor();
    QTest::newRow("MemoVariant2") << "MemoVariant2" << "" << 8 << false << QColor();
    QTest::newRow("ButtonPicture") << "ButtonPicture" << "Выбрать рисунок" << 8 << true << QColor();
    QTest::newRow("ButtonPred") << "ButtonPred" << "<<<-- Назад" << 8 << true << QColor();
    QTest::newRow("ButtonNext") << "ButtonNext" << "Дальше -->>>" << 8 << true << QColor();
    QTest::newRow("Label3") << "Label3" << "2" << 18 << true << QColor();
    // Black because the first variant is the chosen one in a new window; the same row for
    // RadioButton1 would need Red.
    QTest::newRow("RadioButton4") << "RadioButton4" << "4" << 18 << true << Black;
    QTest::newRow("GroupBox1") << "GroupBox1" << "Вопрос" << 8 << true << QColor();
    QTest::newRow("GroupBox2") << "GroupBox2" << "Варианты ответа" << 8 << false << QColor();
    QTest::newRow("GroupBox3") << "GroupBox3" << "Номер правильного ответа" << 8 << false << QColor();
    QTest::newRow("GroupBox4") << "GroupBox4" << "Кол-во вопросов для прохождения теста" << 8 << false
                               << QColor();
    QTest::newRow("GroupBox5") << "GroupBox5" << "Введено вопросов в тесте" << 8 << false << QColor();
    QTest::newRow("GroupBox6") << "GroupBox6" << "Кол-во минут на тест" << 8 << false << QColor();
    QTest::newRow("GroupBoxTekNomerVopros")
        << "GroupBoxTekNomerVopros" << "Текущий номер" << 8 << false << QColor();
}

void TestEditorWindow::fontsAndColours()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(int, pointSize);
    QFETCH(bool, bold);
    QFETCH(QColor, colour);

    Window w;
    QWidget *control = w.get<QWidget>(name);
    QVERIFY(control);
    // Stays empty for line edits and memos, which have no caption; their rows expect "".
    QString text;
    if (auto *label = qobject_cast<QLabel *>(control))
        text = label->text();
    else if (auto *button = qobject_cast<QAbstractButton *>(control))
        text = button->text();
    else if (auto *group = qobject_cast<QGroupBox *>(control))
        text = group->title();
    QCOMPARE(text, caption);
    QCOMPARE(control->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(control->font().pointSize(), pointSize);
    QCOMPARE(control->font().bold(), bold);
    // An invalid colour in the row means that the control keeps the system's colour, which differs
    // between machines and so is not compared.
    if (colour.isValid()) {
        // A line edit paints its contents with the Text role; the other control with a colour in
        // the table, a radio button, uses WindowText.
        const QPalette::ColorRole role =
            qobject_cast<QLineEdit *>(control) ? QPalette::Text : QPalette::WindowText;
        QCOMPARE(captionColour(control, role), colour);
    }
}

void TestEditorWindow::clientAreaBelowTheMenuBar()
{
    Window w;
    QWidget *client = w.form.centralWidget();
    QCOMPARE(client->size(), QSize(1019, 560));
    QVERIFY(w.form.menuBar()->height() > 0);
    // QRect::bottom() is top + height - 1, the last row of pixels that belongs to the bar, so a
    // client area starting directly below it passes.
    QVERIFY(client->y() >= w.form.menuBar()->geometry().bottom());
    // Nothing lies under the client area: the window ends where its 560 pixels end.
    QCOMPARE(w.form.height(), client->y() + 560);
    // The author cannot resize the window.
    QCOMPARE(w.form.minimumSize(), w.form.maximumSize());
    QCOMPARE(w.form.pos(), QPoint(221, 109));
}

void TestEditorWindow::menus()
{
    Window w;
    auto *bar = w.get<QMenuBar>("MainMenu1");
    QVERIFY(bar);
    QCOMPARE(w.form.menuBar(), bar);
    QStringList items;
    for (QAction *a : bar->actions()) {
        QVERIFY(!a->menu()); // each acts directly
        items << a->objectName() + " " + a->text();
    }
    // Order matters as well as wording, since the triggers below pick actions by position. The
    // ampersand makes П the mnemonic, which openRules() relies on.
    QCOMPARE(items, (QStringList{"N4 Загрузить", "N1 Сохранить", "N6 &Правила теста…", "N5 Выход",
                                 "ActionHelp Справка"}));

    auto *popup = w.get<QMenu>("PopupMenu1");
    QVERIFY(popup);
    QCOMPARE(popup->actions().size(), 1);
    QCOMPARE(popup->actions().first()->objectName(), QStringLiteral("N3"));
    QCOMPARE(popup->actions().first()->text(), QStringLiteral("Выход"));

    // "Загрузить" opens the test dialog.
    bar->actions().first()->trigger();
    // In test mode the dialog leaves a request behind, so exactly one request shows that the menu
    // item asked once.
    const QList<FileDialog::Request> requests = FileDialog::takeRequests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().title, QStringLiteral("Загрузить файл теста"));
    // "Сохранить" checks the header boxes.
    bar->actions().at(1)->trigger();
    // The minutes box is empty in a new window, so the save stops at this message. The list holds
    // one text, so no second complaint may follow.
    QCOMPARE(MessageBox::takeShownTexts(), QStringList{"Введите кол-во минут на 1 вопрос !"});
}

void TestEditorWindow::typingReachesTheRecord()
{
    Window w;
    QPlainTextEdit *memo = w.memo("MemoVopros");
    typeText(memo, QStringLiteral("Что"));
    QCOMPARE(w.form.model().Test.vopros(1).Vopros.text(), QStringLiteral("Что"));
    QTest::keyClick(memo, Qt::Key_Return);
    typeText(memo, QStringLiteral("это?"));
    // The box keeps a line break as a single LF, while the record must hold CR LF in code page
    // 1251. Comparing bytes() catches a lone LF, which text() would not show.
    QCOMPARE(w.form.model().Test.vopros(1).Vopros.bytes(), Cp1251::encode("Что\r\nэто?"));

    typeText(w.memo("MemoVariant3"), QStringLiteral("третий"));
    QCOMPARE(w.form.model().Test.vopros(1).Variant3.text(), QStringLiteral("третий"));
    // Deleting must reach the record too, not only adding.
    QTest::keyClick(w.memo("MemoVariant3"), Qt::Key_Backspace);
    QCOMPARE(w.form.model().Test.vopros(1).Variant3.text(), QStringLiteral("трети"));
}

void TestEditorWindow::settingABoxStoresItBack()
{
    // Next empties the boxes of a new question and Back fills them again,
    // through the same binding as typing; a no-break space survives the trip.
    Window w;
    // Each special character tests something: QPlainTextEdit::toPlainText() turns a no-break space
    // into an ordinary one, the tab must stay a tab, and the line break is stored as CR LF but
    // read back as LF.
    const QString text = QStringLiteral("Сто\u00A0рублей\tи\nкопейки");
    // Leaves text in the box first, so that setPlainText() has to replace the record's contents
    // and not add to them.
    typeText(w.memo("MemoVopros"), QStringLiteral("x"));
    w.memo("MemoVopros")->setPlainText(text);
    w.memo("MemoVariant1")->setPlainText(QStringLiteral("да"));
    QCOMPARE(w.form.model().Test.vopros(1).Vopros.text(), text);

    w.get<QPushButton>("ButtonNext")->click();
    // Question 2 is new, so its boxes are empty and the highlight has moved: button 2 grows to 14
    // points and button 1 falls back to 8.
    QCOMPARE(w.form.model().Tek, 2);
    QVERIFY(w.memo("MemoVopros")->toPlainText().isEmpty());
    QCOMPARE(w.edit("EditTekNomerVopros")->text(), QStringLiteral("2"));
    QCOMPARE(w.button(2)->font().pointSize(), 14);
    QCOMPARE(w.button(1)->font().pointSize(), 8);

    w.get<QPushButton>("ButtonPred")->click();
    // Read through the form's memoText(), because toPlainText() would give an ordinary space in
    // place of the no-break one and the comparison would fail.
    QCOMPARE(w.form.memoText(EditorView::VoprosBox), text);
    QCOMPARE(w.form.model().Test.vopros(1).Vopros.text(), text);
    // Question 2 was left empty, so going back from it leaves the total at 1.
    QCOMPARE(w.form.model().Vsego, 1);
}

void TestEditorWindow::radioClickPaintsAndStores()
{
    Window w;
    QRadioButton *r3 = w.radio(3);
    // Aims at the round mark, 8 pixels from the left edge at half height. A radio button reacts on
    // its mark and caption, not on its whole rectangle, so the default click in the middle could
    // miss.
    QTest::mouseClick(r3, Qt::LeftButton, {}, QPoint(8, r3->height() / 2));
    QVERIFY(r3->isChecked());
    for (int k = 1; k <= VariantCount; ++k)
        QCOMPARE(captionColour(w.radio(k), QPalette::WindowText), k == 3 ? Red : Black);
    // The choice has to land in two places: the model's current answer and the record of question
    // 1.
    QCOMPARE(w.form.model().TekOtvet, 3);
    QCOMPARE(w.form.model().Test.vopros(1).PravOtvet, 3);
}

void TestEditorWindow::numberButtonClickJumps()
{
    Window w;
    // Question 1 gets a text and a variant before the jump, and its right answer is already 1, so
    // leaving it must raise no message.
    w.memo("MemoVopros")->setPlainText(QStringLiteral("Вопрос"));
    w.memo("MemoVariant1")->setPlainText(QStringLiteral("ответ"));
    w.edit("EditKol")->setText(QStringLiteral("1"));
    QTest::mouseClick(w.button(2), Qt::LeftButton);
    QCOMPARE(w.form.model().Tek, 2);
    // The total counts the question just opened: a jump from 1 to 2 makes it 2.
    QCOMPARE(w.edit("EditVsegoVopros")->text(), QStringLiteral("2"));
    QCOMPARE(w.button(2)->font().bold(), true);
    QCOMPARE(captionColour(w.button(2), QPalette::ButtonText), Red);
    QCOMPARE(captionColour(w.button(1), QPalette::ButtonText), Black);
    QVERIFY(MessageBox::takeShown().isEmpty());
}

void TestEditorWindow::typedKeys_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");

    // The at sign, comma, full stop and exclamation mark are dropped, while letters, digits and
    // the space pass: "@Тест, 1.2!" leaves "Тест 12".
    QTest::newRow("name") << "EditNameTest" << "@Тест, 1.2!" << "Тест 12";
    // The save makes the file name safe; the test's name keeps them.
    QTest::newRow("name: file-name characters kept")
        << "EditNameTest" << "a/b\\c:d*e?f\"g<h>i|j" << "a/b\\c:d*e?f\"g<h>i|j";
    QTest::newRow("EditKol") << "EditKol" << "1a2" << "12";
    QTest::newRow("EditKolMin") << "EditKolMin" << "1a2" << "12";
    // Signs, the space and the full stop go, the digits close up: 3, 4 and 5 give 345.
    QTest::newRow("EditKolMin: signs") << "EditKolMin" << "-3+4 5." << "345";
    // A display box: it keeps the 1 it starts with, even for digits.
    QTest::newRow("EditTekNomerVopros") << "EditTekNomerVopros" << "57x" << "1";
    QTest::newRow("EditVsegoVopros") << "EditVsegoVopros" << "57x" << "1";
}

void TestEditorWindow::typedKeys()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, result);

    Window w;
    QLineEdit *edit = w.edit(box);
    // This box starts with "0", which would otherwise stand in the result beside the typed digits.
    if (box == "EditKol")
        edit->clear();
    typeText(edit, typed);
    QCOMPARE(edit->text(), result);
    // The prefix EditKol in the check below covers both number boxes, EditKol and EditKolMin, so
    // "12" becomes "1" and "345" becomes "34". The other boxes keep their text.
    QTest::keyClick(edit, Qt::Key_Backspace);
    // Backspace deletes in the number boxes only: the name box's filter
    // swallows it, and the displays change on no key.
    QCOMPARE(edit->text(), box.startsWith("EditKol") ? result.chopped(1) : result);
}

void TestEditorWindow::deleteRemovesInTheName()
{
    Window w;
    QLineEdit *name = w.edit("EditNameTest");
    typeText(name, QStringLiteral("Физикаа"));
    QTest::keyClick(name, Qt::Key_Backspace);
    QCOMPARE(name->text(), QStringLiteral("Физикаа"));
    // Moves the cursor before the last letter, so that Delete, which removes to the right, takes
    // the doubled "а". Backspace has just been shown to do nothing here.
    QTest::keyClick(name, Qt::Key_Left);
    QTest::keyClick(name, Qt::Key_Delete);
    QCOMPARE(name->text(), QStringLiteral("Физика"));
    // Typing over a selection replaces it.
    name->selectAll();
    // The first letter replaces the selected name and the rest follow it.
    typeText(name, QStringLiteral("Химия"));
    QCOMPARE(name->text(), QStringLiteral("Химия"));
}

void TestEditorWindow::paste_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("result");

    // A paste with a wrong character is refused whole: "12a" does not leave "12".
    QTest::newRow("EditKol: letters refused") << "EditKol" << "" << "12a" << "";
    QTest::newRow("EditKol: minus refused") << "EditKol" << "" << "-5" << "";
    // The pasted digits join the one already there: 1 and 23 give 123.
    QTest::newRow("EditKol: digits") << "EditKol" << "1" << "23" << "123";
    QTest::newRow("EditKolMin: letters refused") << "EditKolMin" << "4" << "x" << "4";
    // The name box filters typed keys only: a pasted name is kept whole.
    QTest::newRow("name kept whole") << "EditNameTest" << "" << "Тест №1. Дроби" << "Тест №1. Дроби";
    QTest::newRow("name: marks kept") << "EditNameTest" << "Тест " << "@1, 2!" << "Тест @1, 2!";
}

void TestEditorWindow::paste()
{
    QFETCH(QString, box);
    QFETCH(QString, before);
    QFETCH(QString, pasted);
    QFETCH(QString, result);

    Window w;
    QLineEdit *edit = w.edit(box);
    // Needed for EditKol, which starts with "0"; the rows count on an empty box.
    edit->clear();
    // Goes through the key filter like real typing, so a row's starting text may hold only
    // characters which that box accepts.
    typeText(edit, before);
    // This is the system clipboard, shared with other programs on the desktop; it is filled just
    // before Ctrl+V to keep the gap short.
    QApplication::clipboard()->setText(pasted);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->text(), result);
}

void TestEditorWindow::loadedNameKeptAsItStands()
{
    // A name that holds a full stop, as older files may, is shown and saved
    // as it stands and can still be edited.
    Window w;
    TTest t = busyTest(2);
    // The full stop could not be typed into the name box, so it has to come from a file.
    t.NameTest.assign(QStringLiteral("Физика 7 кл."));
    writeTest(w.testPath("old.tst"), t);
    // Queued before the menu item is triggered, because the load asks for its file at once.
    FileDialog::setNextFileName(w.testPath("old.tst"));
    w.form.findChild<QAction *>("N4")->trigger();
    QLineEdit *name = w.edit("EditNameTest");
    QCOMPARE(name->text(), QStringLiteral("Физика 7 кл."));
    // Puts the cursor at the end, so the letters are added after the full stop. The filter judges
    // the new key, not the text already in the box.
    QTest::keyClick(name, Qt::Key_End);
    typeText(name, QStringLiteral(" Б"));
    QCOMPARE(name->text(), QStringLiteral("Физика 7 кл. Б"));
}

void TestEditorWindow::closeAsksAboutUnsavedChanges()
{
    Window w;
    QVERIFY(w.form.isVisible());
    typeText(w.memo("MemoVariant2"), QStringLiteral("ответ"));

    // close() returns false when the window refuses the close event, so Cancel has to keep the
    // window open.
    QVERIFY(!w.form.close()); // no answer queued: Cancel
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().kind, MessageBox::Kind::YesNoCancel);
    QCOMPARE(shown.first().text, QStringLiteral("Сохранить изменения в тесте?"));
    QVERIFY(w.form.isVisible());

    // Applies to the next question asked. With No the window closes without saving.
    MessageBox::setNextAnswer(MessageBox::Answer::No);
    QVERIFY(w.form.close());
    QVERIFY(!w.form.isVisible());
}

void TestEditorWindow::exitMenusAsk_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("main menu") << "N5";
    QTest::newRow("context menu") << "N3";
}

void TestEditorWindow::exitMenusAsk()
{
    QFETCH(QString, action);

    Window w;
    QAction *exit = w.form.findChild<QAction *>(action);
    QVERIFY(exit);
    // Changes the right answer from 1 to 2; a choice made by radio button counts as an unsaved
    // change just as typing does.
    w.radio(2)->click();
    exit->trigger();
    // No answer was queued, so the question is cancelled and the window stays. The second trigger
    // below must ask again, and No then lets it close.
    QCOMPARE(MessageBox::takeShownTexts(), QStringList{"Сохранить изменения в тесте?"});
    QVERIFY(w.form.isVisible());

    MessageBox::setNextAnswer(MessageBox::Answer::No);
    exit->trigger();
    QVERIFY(!w.form.isVisible());
}

void TestEditorWindow::writtenLoadedSavedIsByteIdentical()
{
    // Through the real boxes: tails, alignment bytes, a no-break space, a tab
    // and line breaks come back byte for byte.
    Window w;
    TTest t = busyTest(4, 3, 25);
    t.vopros(1).Vopros.assign(QStringLiteral("Сто\u00A0рублей\tи\nкопейки"));
    // Leading spaces, an empty line and a line break at the very end are what trimming or
    // splitting into lines would lose.
    t.vopros(1).Variant2.assign(QStringLiteral("  два пробела\n\nи пустая строка\n"));
    writeTest(w.testPath("round.tst"), t);
    // Read before loading, since the save below writes to the same path.
    const QByteArray original = fileBytes(w.testPath("round.tst"));

    FileDialog::setNextFileName(w.testPath("round.tst"));
    w.form.findChild<QAction *>("N4")->trigger();
    FileDialog::setNextFileName(w.testPath("round.tst"));
    w.form.findChild<QAction *>("N1")->trigger();
    // Covers the load and the save together: a complaint from either would add a second text.
    QCOMPARE(MessageBox::takeShownTexts(), QStringList{"Данные сохранены !"});
    QCOMPARE(fileBytes(w.testPath("round.tst")), original);
}

void TestEditorWindow::tabLeavesEveryBox()
{
    Window w;
    for (const char *name : {"EditNameTest", "EditTekNomerVopros", "EditVsegoVopros", "EditKol",
                             "EditKolMin"})
        checkTabLeaves(w.edit(name));
    // A QPlainTextEdit takes Tab as text by default, which would hold a keyboard user inside the
    // box, so the memos need this check more than the line edits do.
    for (const char *name : {"MemoVopros", "MemoVariant1", "MemoVariant2", "MemoVariant3",
                             "MemoVariant4"})
        checkTabLeaves(w.memo(name));
}

void TestEditorWindow::displaysChangeOnNoKey()
{
    Window w;
    checkChangesOnNoKey(w.edit("EditTekNomerVopros"));
    checkChangesOnNoKey(w.edit("EditVsegoVopros"));
    QCOMPARE(w.edit("EditTekNomerVopros")->text(), QStringLiteral("1"));
}

// The window is created at its final size and place, so it does not appear
// small first and grow once it is on screen.
void TestEditorWindow::laidOutBeforeItIsShown()
{
    // Built directly, because Window shows its form at once and the size here must be read before
    // that.
    TFormMainVopros form;
    // Before the window is shown the menu bar may not have been laid out yet, so its height comes
    // from the size hint.
    const QSize final(1019, 560 + form.menuBar()->sizeHint().height());
    QCOMPARE(form.size(), final);
    QCOMPARE(form.pos(), QPoint(221, 109));
    form.show();
    // Lets late resize and layout events arrive; a window that settles only on screen would fail
    // the comparison after this.
    QCoreApplication::processEvents();
    QCOMPARE(form.size(), final);
    QCOMPARE(form.centralWidget()->geometry().size(), QSize(1019, 560));
}

namespace {

// Opens «Правила теста…» by its menu mnemonic, Alt+П.
TestRulesDialog *openRules(Window &w)
{
    // Qt matches a shortcut against the active window, so the editor window has to be active for
    // Alt+П to reach its menu bar.
    QApplication::setActiveWindow(&w.form);
    // Qt's key code for a Cyrillic letter is the Unicode value of its capital, 0x041F for П, while
    // the event's text is the small letter.
    QTest::sendKeyEvent(QTest::Click, &w.form, Qt::Key(0x041F), QStringLiteral("п"), Qt::AltModifier);
    // A dialog closed before goes once the event loop runs; the one shown is open.
    for (TestRulesDialog *dialog : w.form.findChildren<TestRulesDialog *>()) {
        // A closed dialog stays among the children until the event loop deletes it. Without this
        // check the second call in a test could return the old one.
        if (dialog->isVisible()) {
            QApplication::setActiveWindow(dialog); // as the window manager does for a shown dialog
            return dialog;
        }
    }
    // The shortcut opened nothing; callers check for null before using the dialog.
    return nullptr;
}

QString accessibleName(QWidget *w)
{
    // Asks for what a screen reader would be told, including a name Qt derives from a caption or a
    // label. A missing interface gives an empty name, which the checks treat as a failure.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(w);
    return face ? face->text(QAccessible::Name) : QString();
}

} // namespace

void TestEditorWindow::rulesChosenByKeyboard()
{
    Window w;
    // No rules file is written beside this test, so the dialog opens with the practice rules:
    // unlimited attempts and the first outcome.
    writeTest(w.testPath("a.tst"), busyTest(3, 2, 25));
    FileDialog::setNextFileName(w.testPath("a.tst"));
    w.form.findChild<QAction *>("N4")->trigger();

    TestRulesDialog *dialog = openRules(w);
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Правила теста"));
    // isVisibleTo() asks whether the label itself is hidden, whatever the state of the dialog
    // around it.
    QVERIFY(!dialog->LabelFault->isVisibleTo(dialog));
    QCOMPARE(dialog->LabelPreset->text(), QStringLiteral("Сейчас выбраны правила «Тренировка»."));
    QCOMPARE(dialog->SpinAttempts->text(), QStringLiteral("без ограничений"));
    QVERIFY(dialog->RadioOutcome[0]->isChecked());

    // «Экзамен» by Tab and Space from the attempts box.
    QCOMPARE(QApplication::focusWidget(), dialog->SpinAttempts);
    // Two steps back from the attempts box: over the practice button to the exam button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), dialog->ButtonExam);
    QTest::keyClick(dialog->ButtonExam, Qt::Key_Space);
    // The preset fills the controls: one attempt and the second outcome, the percentage.
    QCOMPARE(dialog->SpinAttempts->value(), 1);
    QVERIFY(dialog->RadioOutcome[1]->isChecked());
    QCOMPARE(dialog->LabelPreset->text(), QStringLiteral("Сейчас выбраны правила «Экзамен»."));

    // Free values: three attempts typed, "ничего" by the arrow key.
    dialog->SpinAttempts->setFocus();
    // Selects the 1 left by the preset, so that 3 replaces it and does not join it.
    QTest::keyClick(dialog->SpinAttempts, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(dialog->SpinAttempts, Qt::Key_3);
    QTest::keyClick(dialog->SpinAttempts, Qt::Key_Tab);
    // Tab lands on the first outcome although the second is chosen, so two presses of Down are
    // needed to reach the third.
    QCOMPARE(QApplication::focusWidget(), dialog->RadioOutcome[0]);
    QTest::keyClick(dialog->RadioOutcome[0], Qt::Key_Down); // процент, as it was
    QTest::keyClick(dialog->RadioOutcome[1], Qt::Key_Down);
    QVERIFY(dialog->RadioOutcome[2]->isChecked());
    // Three attempts with "ничего" match neither preset, and the label has to follow.
    QCOMPARE(dialog->LabelPreset->text(), QStringLiteral("Сейчас выбраны свои правила."));

    // Enter is ОК; the rules are the test's, written with it.
    QTest::keyClick(dialog->RadioOutcome[2], Qt::Key_Return);
    QVERIFY(!dialog->isVisible());
    // OK hands the rules to the model; the file is written only by the save that follows.
    QVERIFY(w.form.model().testRules().rules() == (TestRules{3, TestRules::Outcome::Nothing}));
    FileDialog::setNextFileName(w.testPath("a.tst"));
    w.form.findChild<QAction *>("N1")->trigger();
    QCOMPARE(MessageBox::takeShownTexts(), QStringList{"Данные сохранены !"});
    // The rules go into a file of their own beside the test, with the same base name: a.tst and
    // a.rules.
    QCOMPARE(fileBytes(w.testPath("a.rules")), QByteArray("попыток = 3\nитог = ничего\n"));

    // Escape leaves them as they are.
    dialog = openRules(w);
    QVERIFY(dialog);
    // The dialog opens with the test's present rules, not with a preset.
    QCOMPARE(dialog->SpinAttempts->value(), 3);
    dialog->ButtonPractice->setFocus();
    QTest::keyClick(dialog->ButtonPractice, Qt::Key_Space);
    // The practice preset has already changed the dialog's controls, so Escape has to drop them
    // and leave the model at three attempts and "ничего".
    QTest::keyClick(dialog->ButtonPractice, Qt::Key_Escape);
    QVERIFY(!dialog->isVisible());
    QVERIFY(w.form.model().testRules().rules() == (TestRules{3, TestRules::Outcome::Nothing}));
}

void TestEditorWindow::rulesDialogControlsAreNamedAndReached()
{
    Window w;
    TestRulesDialog *dialog = openRules(w);
    QVERIFY(dialog);
    // Only the first outcome is listed, because a group of radio buttons is one stop for Tab; the
    // other two are reached by the arrow keys.
    QList<QWidget *> controls{dialog->ButtonExam, dialog->ButtonPractice, dialog->SpinAttempts,
                              dialog->RadioOutcome[0],
                              dialog->Buttons->button(QDialogButtonBox::Ok),
                              dialog->Buttons->button(QDialogButtonBox::Cancel)};
    // Tab goes round every control (of the outcomes, the one chosen).
    QList<QWidget *> reached;
    // Six controls give twelve steps, two full rounds, so the result does not depend on where the
    // focus starts. The order of the stops is not checked.
    for (int i = 0; i < 2 * controls.size(); ++i) {
        reached.append(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    for (QWidget *c : controls)
        QVERIFY2(reached.contains(c), qPrintable(c->objectName() + ' ' + accessibleName(c)));

    // Each has a name a screen reader says, and the explanation of each outcome.
    controls.append({dialog->RadioOutcome[1], dialog->RadioOutcome[2]});
    for (QWidget *c : controls)
        QVERIFY2(!accessibleName(c).isEmpty(), qPrintable(c->objectName()));
    QCOMPARE(accessibleName(dialog->SpinAttempts), QStringLiteral("Попыток"));
    QCOMPARE(accessibleName(dialog->RadioOutcome[0]), QStringLiteral("статусы: отчёт со статусами ответов"));
    QCOMPARE(accessibleName(dialog->RadioOutcome[1]),
             QStringLiteral("процент: отчёт без статусов, только процент"));
    QCOMPARE(accessibleName(dialog->RadioOutcome[2]),
             QStringLiteral("ничего: только сообщение, что ответы записаны"));

    // Every choice has a mnemonic of its own (the menu item's, Alt+П, is the
    // editor window's).
    QStringList mnemonics;
    // The casts give the list one element type, which the loop needs, as the buttons and radio
    // buttons are of different classes.
    for (QWidget *c : {static_cast<QWidget *>(dialog->ButtonExam), static_cast<QWidget *>(dialog->ButtonPractice),
                       static_cast<QWidget *>(dialog->RadioOutcome[0]), static_cast<QWidget *>(dialog->RadioOutcome[1]),
                       static_cast<QWidget *>(dialog->RadioOutcome[2])})
        mnemonics << QKeySequence::mnemonic(qobject_cast<QAbstractButton *>(c)->text()).toString();
    // A spin box has no caption, so its mnemonic is that of the label whose buddy it is. The first
    // label is only a starting value: if no label has this buddy, the comparison after the loop
    // fails.
    auto *attemptsLabel = dialog->findChild<QLabel *>();
    for (QLabel *label : dialog->findChildren<QLabel *>()) {
        if (label->buddy() == dialog->SpinAttempts)
            attemptsLabel = label;
    }
    QCOMPARE(attemptsLabel->buddy(), dialog->SpinAttempts);
    // mnemonic() gives an empty sequence for a text without an ampersand. The check below rejects
    // that, and a letter used twice among the six.
    mnemonics << QKeySequence::mnemonic(attemptsLabel->text()).toString();
    for (const QString &m : mnemonics)
        QVERIFY2(!m.isEmpty() && mnemonics.count(m) == 1, qPrintable(mnemonics.join(' ')));
    dialog->reject();
}

void TestEditorWindow::rulesDialogShowsTheFileFault()
{
    Window w;
    writeTest(w.testPath("a.tst"), busyTest(3, 2, 25));
    writeBytes(w.testPath("a.rules"), "итог = оценка\n");
    FileDialog::setNextFileName(w.testPath("a.tst"));
    w.form.findChild<QAction *>("N4")->trigger();
    const QString fault = QStringLiteral("Файл правил «a.rules» не прочитан: строка 1: «итог» — "
                                         "«статусы», «процент» или «ничего», а не «оценка».");
    // Only the first line of the first message is compared. value(0) gives an empty string when no
    // message was shown, so the test then fails and does not crash.
    QCOMPARE(MessageBox::takeShownTexts().value(0).section('\n', 0, 0), fault);

    TestRulesDialog *dialog = openRules(w);
    QVERIFY(dialog);
    QVERIFY(dialog->LabelFault->isVisibleTo(dialog));
    QCOMPARE(dialog->LabelFault->text(), fault + "\nВыберите правила заново.");
    // A file that cannot be read leaves the practice rules in the dialog.
    QVERIFY(dialog->rules() == TestRules::practice());
    // Accepted without touching a control: confirming the rules shown is enough for the next save
    // to replace the broken file.
    dialog->accept();
    // «Тренировка» chosen over the broken file: written with its values.
    FileDialog::setNextFileName(w.testPath("a.tst"));
    w.form.findChild<QAction *>("N1")->trigger();
    QCOMPARE(MessageBox::takeShownTexts(), QStringList{"Данные сохранены !"});
    // Both values are written out, even the unlimited attempts, so the file says in words what was
    // chosen.
    QCOMPARE(fileBytes(w.testPath("a.rules")), QByteArray("попыток = без ограничений\nитог = статусы\n"));
}

// Supplies main() with a QApplication, which widgets need. The moc file is included after it
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestEditorWindow)
#include "tst_editorwindow.moc"
