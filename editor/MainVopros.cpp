/*
 * Builds the editor window by hand and joins it to the editing model. Events go from the controls
 * through the connections made in bindEvents into m_model, and the model answers through the
 * EditorView methods at the end, which write to the same controls. Writing a text box or selecting
 * another radio button therefore calls back into the model before the write returns. The controls
 * must exist before the menus and events are bound, and the number buttons get their Tag on the
 * first show. Key presses in the one-line boxes pass eventFilter first, which picks a filter by
 * box.
 */
#include "MainVopros.h"

#include "FocusKeys.h"
#include "HelpWindow.h"
#include "Look.h"
#include "TestRulesDialog.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTextDocument>
#include <QToolButton>


namespace {

// Coordinates are relative to the parent given to the control's constructor. Returning the same
// typed pointer lets creation, placing and assignment stand in one expression.
template <typename W>
W *place(W *w, const QString &name, int left, int top, int width, int height)
{
    w->setObjectName(name);
    w->setGeometry(left, top, width, height);
    return w;
}

// Backspace is a control character, for which isPrint is false, so it is named separately. Without
// it Backspace would bypass the filters, and EditNameTestKeyPress could not refuse it.
bool isTypedCharacter(QChar c)
{
    return c.isPrint() || c == QChar(8);
}

} // namespace

// The model gets the window while the control pointers are still null, so the view methods can be
// used only after createControls has run.
TFormMainVopros::TFormMainVopros(QWidget *parent) : QMainWindow(parent), m_model(*this)
{
    createControls();
    createMenus();
    bindEvents();
    // Laid out now, so that the window is created and mapped at its final
    // size instead of growing from a default one once it is on screen.
    layout()->activate();
}

// takeCentralWidget gives the ownership back, so this delete is the one that frees the controls.
// Left to the base class, they would be deleted after m_model, since members are destroyed before
// the base destructor runs.
TFormMainVopros::~TFormMainVopros()
{
    // The controls go while the model they report to still exists.
    delete takeCentralWidget();
}

// ---------------------------------------------------------------------------
// Layout: positions and sizes in pixels relative to the container.

void TFormMainVopros::createControls()
{
    setObjectName(QStringLiteral("FormMainVopros"));
    setWindowTitle(QStringLiteral("Программа создания тестов"));
    setFont(Look::font(8));
    move(221, 109);

    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    // No layout manages the controls inside, so this size has to hold their fixed positions. The
    // rightmost group boxes end at 1009 (352 + 657, 784 + 225, 888 + 121) and the last number
    // panel ends at 553 (432 + 96 + 25).
    client->setFixedSize(1019, 560);
    // The role shows only because the widget also fills its own background; otherwise the parent's
    // would show through.
    client->setBackgroundRole(QPalette::Button);
    client->setAutoFillBackground(true);
    setCentralWidget(client);

    Label1 = place(new QLabel(QStringLiteral("Название теста"), client), QStringLiteral("Label1"),
                   8, 16, 96, 13);
    Label1->setFont(Look::font(8, true));
    EditNameTest = place(new QLineEdit(client), QStringLiteral("EditNameTest"), 108, 13, 381, 21);

    GroupBoxTekNomerVopros = place(new QGroupBox(QStringLiteral("Текущий номер"), client),
                                   QStringLiteral("GroupBoxTekNomerVopros"), 512, 0, 105, 57);
    EditTekNomerVopros = place(new QLineEdit(GroupBoxTekNomerVopros),
                               QStringLiteral("EditTekNomerVopros"), 8, 16, 89, 37);
    EditTekNomerVopros->setFont(Look::font(18, true));
    Look::setTextColour(EditTekNomerVopros, QColor(0, 0, 255));

    GroupBox5 = place(new QGroupBox(QStringLiteral("Введено вопросов в тесте"), client),
                      QStringLiteral("GroupBox5"), 624, 0, 153, 57);
    EditVsegoVopros = place(new QLineEdit(GroupBox5), QStringLiteral("EditVsegoVopros"), 32, 14,
                            73, 37);
    EditVsegoVopros->setFont(Look::font(18, true));
    Look::setTextColour(EditVsegoVopros, QColor(128, 0, 128));

    GroupBox4 = place(new QGroupBox(QStringLiteral("Кол-во вопросов для прохождения теста"), client),
                      QStringLiteral("GroupBox4"), 784, 0, 225, 57);
    EditKol = place(new QLineEdit(GroupBox4), QStringLiteral("EditKol"), 80, 19, 73, 32);
    EditKol->setFont(Look::font(14, true));

    GroupBox1 = place(new QGroupBox(QStringLiteral("Вопрос"), client), QStringLiteral("GroupBox1"),
                      8, 64, 329, 353);
    // Children inherit a font set on their parent, so MemoVopros is given its own font below.
    GroupBox1->setFont(Look::font(8, true));
    MemoVopros = place(new QPlainTextEdit(GroupBox1), QStringLiteral("MemoVopros"), 8, 16, 313,
                       281);
    MemoVopros->setFont(Look::font(8));
    ButtonPicture = place(new QPushButton(QStringLiteral("Выбрать рисунок"), GroupBox1),
                          QStringLiteral("ButtonPicture"), 96, 312, 131, 25);

    GroupBox2 = place(new QGroupBox(QStringLiteral("Варианты ответа"), client),
                      QStringLiteral("GroupBox2"), 352, 64, 657, 281);
    // Indexed by k - 1. Each number label starts 8 pixels below the top of its box: 16 and 24, 80
    // and 88, 152 and 160, 224 and 232. Move the two together.
    const int variantTop[VariantCount] = {16, 80, 152, 224};
    const int variantHeight[VariantCount] = {41, 49, 49, 49};
    const int labelTop[VariantCount] = {24, 88, 160, 232};
    for (int k = 1; k <= VariantCount; ++k) {
        // Label1 is already the caption of the test name, so the label of answer k is named k + 1:
        // answer 1 has Label2, answer 4 has Label5.
        auto *label = place(new QLabel(QString::number(k), GroupBox2),
                            QStringLiteral("Label%1").arg(k + 1), 16, labelTop[k - 1], 15, 29);
        label->setFont(Look::font(18, true));
        MemoVariant[k - 1] = place(new QPlainTextEdit(GroupBox2),
                                   QStringLiteral("MemoVariant%1").arg(k), 40, variantTop[k - 1],
                                   609, variantHeight[k - 1]);
    }

    // Runs once all five boxes exist, as memo() only looks up the stored pointers.
    for (int box = 0; box < BoxCount; ++box) {
        QPlainTextEdit *m = memo(box);
        m->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Without this, Tab would put a tab character into the text instead of moving on to the
        // next control.
        m->setTabChangesFocus(true);
    }

    GroupBox3 = place(new QGroupBox(QStringLiteral("Номер правильного ответа"), client),
                      QStringLiteral("GroupBox3"), 352, 360, 657, 57);
    const int radioLeft[VariantCount] = {32, 208, 400, 568};
    const int radioWidth[VariantCount] = {41, 41, 49, 49};
    for (int k = 1; k <= VariantCount; ++k) {
        // The common parent GroupBox3 makes the four buttons exclusive: checking one clears the
        // one checked before.
        QRadioButton *r = place(new QRadioButton(QString::number(k), GroupBox3),
                                QStringLiteral("RadioButton%1").arg(k), radioLeft[k - 1], 24,
                                radioWidth[k - 1], 17);
        r->setFont(Look::font(18, true));
        RadioButton[k - 1] = r;
    }
    // bindEvents has not run yet, so this selection reaches no model handler, and the red colour
    // has to be set here by hand.
    RadioButton[0]->setChecked(true);
    Look::setTextColour(RadioButton[0], QColor(255, 0, 0));

    // The number row: four panels of twenty buttons, 24 pixels apart.
    for (int p = 0; p < 4; ++p) {
        Panel[p] = place(new QFrame(client), QStringLiteral("Panel%1").arg(p + 1), 8, 432 + 32 * p,
                         489, 25);
        Panel[p]->setFrameStyle(QFrame::Panel | QFrame::Raised);
        for (int i = 0; i < 20; ++i) {
            // Numbers run on from panel to panel: p = 1, i = 4 gives 25, and p = 3, i = 19 gives
            // 80. The panels must fill the whole SpeedButton array, since bindEvents goes through
            // every entry.
            const int n = p * 20 + i + 1;
            QToolButton *b = place(new QToolButton(Panel[p]), QStringLiteral("SpeedButton%1").arg(n),
                                   5 + 24 * i, 2, 23, 22);
            b->setText(QString::number(n));
            // A click on a number leaves the keyboard focus where it was, and Tab does not have to
            // walk through the whole row.
            b->setFocusPolicy(Qt::NoFocus);
            SpeedButton[n - 1] = b;
            // Reads the button back from SpeedButton, so it has to follow the assignment above.
            // Question 1 starts as the current one.
            setNumberButtonHighlighted(n, n == 1);
        }
    }

    ButtonPred = place(new QPushButton(QStringLiteral("<<<-- Назад"), client),
                       QStringLiteral("ButtonPred"), 528, 480, 105, 33);
    ButtonPred->setFont(Look::font(8, true));
    ButtonNext = place(new QPushButton(QStringLiteral("Дальше -->>>"), client),
                       QStringLiteral("ButtonNext"), 672, 480, 105, 33);
    ButtonNext->setFont(Look::font(8, true));

    GroupBox6 = place(new QGroupBox(QStringLiteral("Кол-во минут на тест"), client),
                      QStringLiteral("GroupBox6"), 888, 464, 121, 57);
    EditKolMin = place(new QLineEdit(GroupBox6), QStringLiteral("EditKolMin"), 13, 15, 94, 37);
    EditKolMin->setFont(Look::font(18, true));
    Look::setTextColour(EditKolMin, QColor(0, 128, 128));

    // Digits only, also when pasted. The name box filters typed keys only: a
    // pasted name is kept whole, and the save makes its file name safe.
    const QRegularExpression digits(QStringLiteral("[0-9]*"));
    // The star also admits an empty text, so the box can be cleared and kolText may return an
    // empty string. The edit is the validator's parent and deletes it; setValidator alone takes no
    // ownership.
    EditKol->setValidator(new QRegularExpressionValidator(digits, EditKol));
    EditKolMin->setValidator(new QRegularExpressionValidator(digits, EditKolMin));

    // eventFilter tells the boxes apart by pointer, so a box added here also needs its branch
    // there; without one its keys pass unfiltered.
    for (QLineEdit *edit : {EditNameTest, EditKol, EditKolMin, EditTekNomerVopros, EditVsegoVopros})
        edit->installEventFilter(this);
    // The two displays change on no key at all: not by Delete, paste, cut,
    // undo or their context menu either.
    EditTekNomerVopros->setReadOnly(true);
    // Read-only stops the user but not setText, so setTekNomerText and setVsegoText still work.
    EditVsegoVopros->setReadOnly(true);

    // The window keeps the size of its client area and the menu bar above it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// The commands sit directly in the bar as actions, without submenus. Here they are only created;
// bindEvents connects them, apart from the help action, which comes ready from HelpWindow.
void TFormMainVopros::createMenus()
{
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    setMenuBar(MainMenu1);
    N4 = MainMenu1->addAction(QStringLiteral("Загрузить"));
    N4->setObjectName(QStringLiteral("N4"));
    N1 = MainMenu1->addAction(QStringLiteral("Сохранить"));
    N1->setObjectName(QStringLiteral("N1"));
    // Beside the test's file commands: the rules go into a file beside the test.
    N6 = MainMenu1->addAction(QStringLiteral("&Правила теста…"));
    N6->setObjectName(QStringLiteral("N6"));
    N5 = MainMenu1->addAction(QStringLiteral("Выход"));
    N5->setObjectName(QStringLiteral("N5"));
    MainMenu1->addAction(HelpWindow::action(this, Guide::Teacher, QStringLiteral("Редактор тестов")));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N3 = PopupMenu1->addAction(QStringLiteral("Выход"));
    N3->setObjectName(QStringLiteral("N3"));
}

// Needs every control and action to exist already, as a connection from a null pointer is not
// made. The slots run directly inside the signal, which is how the binding rule of EditorView is
// kept: setMemoText(0, ...) leads to textChanged and then to MemoVoprosChange before it returns.
void TFormMainVopros::bindEvents()
{
    connect(MemoVopros, &QPlainTextEdit::textChanged, this, [this] { m_model.MemoVoprosChange(); });
    connect(MemoVariant[0], &QPlainTextEdit::textChanged, this,
            [this] { m_model.MemoVariant1Change(); });
    connect(MemoVariant[1], &QPlainTextEdit::textChanged, this,
            [this] { m_model.MemoVariant2Change(); });
    connect(MemoVariant[2], &QPlainTextEdit::textChanged, this,
            [this] { m_model.MemoVariant3Change(); });
    connect(MemoVariant[3], &QPlainTextEdit::textChanged, this,
            [this] { m_model.MemoVariant4Change(); });

    // Selecting a radio button, by a click or by an operation, runs the handler
    // once the previous selection has been cleared.
    for (QRadioButton *r : RadioButton) {
        // A change from 1 to 3 gives two signals: button 1 going off, which is ignored, and button
        // 3 going on, which calls the handler once. As checkedRadio returns the first checked
        // button, it would still answer 1 if button 1 were not cleared by then.
        connect(r, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                m_model.RadioButton1Click();
        });
    }
    for (QToolButton *b : SpeedButton) {
        // Tag is read at the click and not captured here, because FormShow sets it later than this
        // connection is made.
        connect(b, &QToolButton::clicked, this,
                [this, b] { m_model.SpeedButton2Click(b->property("Tag").toInt()); });
    }
    connect(ButtonPicture, &QPushButton::clicked, this, [this] { m_model.ButtonPictureClick(); });
    connect(ButtonNext, &QPushButton::clicked, this, [this] { m_model.ButtonNextClick(); });
    connect(ButtonPred, &QPushButton::clicked, this, [this] { m_model.ButtonPredClick(); });

    connect(N4, &QAction::triggered, this, [this] { m_model.N4Click(); });
    connect(N1, &QAction::triggered, this, [this] { m_model.N1Click(); });
    connect(N5, &QAction::triggered, this, [this] { m_model.N5Click(); });
    // This command goes to the window's own method, which opens the dialog and passes only
    // accepted rules to the model.
    connect(N6, &QAction::triggered, this, &TFormMainVopros::N6Click);
    connect(N3, &QAction::triggered, this, [this] { m_model.N3Click(); });
}

// open() returns at once, so the dialog lives on the heap, deletes itself on closing and delivers
// its result through the accepted signal. Cancelling emits no accepted, and the model hears
// nothing.
void TFormMainVopros::N6Click()
{
    const TestRulesFile &rules = m_model.testRules();
    auto *dialog = new TestRulesDialog(rules.shown(), rules.fault(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Deletion on close is deferred to the event loop, so the dialog's controls can still be read
    // here.
    connect(dialog, &QDialog::accepted, this,
            [this, dialog] { m_model.chooseRules(dialog->rules()); });
    dialog->open();
}

// Finds each number button by the object name given in createControls and stores its number as
// Tag. A button renamed there would stay without a Tag, and its click would pass 0 to
// SpeedButton2Click.
void TFormMainVopros::FormShow()
{
    for (int n = 1; n <= MaxQuestions; ++n) {
        if (auto *b = findChild<QToolButton *>(QStringLiteral("SpeedButton%1").arg(n)))
            b->setProperty("Tag", n);
    }
    m_model.FormShow();
}

// ---------------------------------------------------------------------------
// Window events

void TFormMainVopros::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // A window gets a show event each time it is shown again after hiding, but the model's start
    // belongs to the first one. The flag is set before the call, so a show event arriving during
    // FormShow does not start it twice.
    if (!m_formShown) {
        m_formShown = true;
        FormShow();
    }
}

// Reached both when the user closes the window and through closeWindow. The model may set canClose
// to false, and ignoring the event then keeps the window open.
void TFormMainVopros::closeEvent(QCloseEvent *event)
{
    bool canClose = true;
    m_model.FormCloseQuery(canClose);
    if (canClose)
        event->accept();
    else
        event->ignore();
}

// The text boxes bring their own context menus, so this one opens over the rest of the window. A
// chosen entry arrives through its triggered signal, not through the result of exec.
void TFormMainVopros::contextMenuEvent(QContextMenuEvent *event)
{
    PopupMenu1->exec(event->globalPos());
}

// Returning true swallows the key, false lets the box handle it. In EditKol, "5" survives
// EditKolKeyPress and goes on, while "a" becomes the null character and is dropped.
bool TFormMainVopros::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QMainWindow::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Shift is not among the modifiers that let a key pass below, so capitals and characters typed
    // with Shift, such as "!", still reach the filter.
    const QString text = key->text();
    // Tab, Delete, arrows and shortcuts such as Ctrl+V pass untouched.
    if (text.isEmpty() || movesFocus(key) || !isTypedCharacter(text.at(0))
        || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;

    void (*filter)(QChar &) = nullptr;
    if (watched == EditNameTest)
        filter = EditNameTestKeyPress;
    else if (watched == EditKol || watched == EditKolMin)
        filter = EditKolKeyPress;
    else if (watched == EditTekNomerVopros || watched == EditVsegoVopros)
        filter = EditTekNomerVoprosKeyPress;
    if (!filter)
        return false;
    // One event may carry several characters; a single refused one drops the whole event. The
    // filter changes only the copy c, not the event's text.
    for (QChar c : text) {
        filter(c);
        if (c.isNull())
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Key filters

void TFormMainVopros::EditNameTestKeyPress(QChar &key)
{
    // Backspace (character 8) included: characters are removed here with
    // Delete or by typing over a selection.
    static const QString swallowed = QStringLiteral("\b!,.@");
    if (swallowed.contains(key))
        key = QChar();
}

void TFormMainVopros::EditKolKeyPress(QChar &key)
{
    // Compares with the plain digits 0 to 9, the same set the validator takes; QChar::isDigit
    // would also admit digits of other scripts. Backspace is kept here, unlike in the name box.
    const bool digit = key >= QLatin1Char('0') && key <= QLatin1Char('9');
    if (!digit && key != QChar(8))
        key = QChar();
}

void TFormMainVopros::EditTekNomerVoprosKeyPress(QChar &key)
{
    // Refuses whatever eventFilter hands over, that is printable characters and Backspace; arrows
    // and shortcuts do not come this far.
    key = QChar();
}

// ---------------------------------------------------------------------------
// EditorView

QPlainTextEdit *TFormMainVopros::memo(int box) const
{
    // Box 0 is the question, and boxes 1 to 4 map to entries 0 to 3. The index is not checked, so
    // callers must stay within 0 to BoxCount - 1.
    return box == VoprosBox ? MemoVopros : MemoVariant[box - 1];
}

QRadioButton *TFormMainVopros::radio(int k) const
{
    return RadioButton[k - 1];
}

QString TFormMainVopros::memoText(int box) const
{
    // The document's own text, with its paragraph and line separators as
    // plain line breaks; unlike toPlainText it keeps no-break spaces.
    QString text = memo(box)->document()->toRawText();
    for (QChar &c : text) {
        // Each separator is replaced one for one, so the length stays the same: two paragraphs "a"
        // and "b" come out as "a\nb".
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = QLatin1Char('\n');
    }
    return text;
}

void TFormMainVopros::setMemoText(int box, const QString &text)
{
    // Also clears the undo history of the box, so undo cannot bring back the text that stood there
    // before.
    memo(box)->setPlainText(text);
}

int TFormMainVopros::checkedRadio() const
{
    for (int k = 1; k <= VariantCount; ++k) {
        if (radio(k)->isChecked())
            return k;
    }
    // Reached only with no button checked; createControls checks the first, and an exclusive group
    // then keeps one checked.
    return 1;
}

void TFormMainVopros::checkRadio(int k)
{
    radio(k)->setChecked(true);
}

void TFormMainVopros::setRadioRed(int k, bool red)
{
    Look::setTextColour(radio(k), red ? QColor(255, 0, 0) : QColor(0, 0, 0));
}

void TFormMainVopros::setNumberButtonHighlighted(int n, bool highlighted)
{
    // n counts from 1. Only this button changes, so on a move to another question the caller must
    // also set the button it leaves to plain.
    QToolButton *b = SpeedButton[n - 1];
    b->setFont(highlighted ? Look::font(14, true) : Look::font(8));
    Look::setTextColour(b, highlighted ? QColor(255, 0, 0) : QColor(0, 0, 0));
}

void TFormMainVopros::setTekNomerText(const QString &text)
{
    EditTekNomerVopros->setText(text);
}

void TFormMainVopros::setVsegoText(const QString &text)
{
    EditVsegoVopros->setText(text);
}

QString TFormMainVopros::nameText() const
{
    return EditNameTest->text();
}

void TFormMainVopros::setNameText(const QString &text)
{
    // Text set by code is not a key press and so skips eventFilter: a name containing a comma or a
    // full stop is not stripped.
    EditNameTest->setText(text);
}

QString TFormMainVopros::kolText() const
{
    return EditKol->text();
}

void TFormMainVopros::setKolText(const QString &text)
{
    EditKol->setText(text);
}

QString TFormMainVopros::kolMinText() const
{
    return EditKolMin->text();
}

void TFormMainVopros::setKolMinText(const QString &text)
{
    EditKolMin->setText(text);
}

QWidget *TFormMainVopros::dialogParent()
{
    return this;
}

void TFormMainVopros::closeWindow()
{
    // close() sends the close event at once, so FormCloseQuery runs inside this call and may leave
    // the window open.
    close();
}
