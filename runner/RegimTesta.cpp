/*
 * Runs the window where a student sits a test while a keeper on the other end of m_link holds the
 * attempt. open() carries out the opening exchange and returns a window only for a started
 * attempt; FormShow then loads the test into m_attempt and begins or resumes it. While time
 * remains, a move goes to the keeper first, through keeperMoves and heed, and then to m_attempt,
 * which holds this window by reference for the show and select methods. m_started, m_ended and
 * MozhnoZakryt gate the moves, the ending and the closing, so the order in which they are set
 * matters throughout.
 */
#include "RegimTesta.h"

#include "ButtonArt.h"
#include "ChoiceButton.h"
#include "EnlargedPicture.h"
#include "FocusKeys.h"
#include "HelpWindow.h"
#include "KeyButton.h"
#include "Look.h"
#include "MessageBox.h"
#include "Otchet.h"
#include "ProgramDir.h"
#include "PictureDescription.h"
#include "QuestionPicture.h"
#include "RegimTestaAccess.h"
#include "Speech.h"
#include "Spravka.h"
#include "Ticker.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLocale>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QShortcut>
#include <QToolButton>

using namespace RegimTestaAccess;

namespace {

constexpr int ClientWidth = 1019;
// The height until the test is loaded, the same as clientHeightFor gives for up to 20 questions.
// FormShow replaces it once Kol is known.
constexpr int LaidOutHeight = 459;

// The parent owns the box, so nobody deletes it through the returned pointer. The geometry is in
// the parent's coordinates: EditTimerEndTest is placed relative to GroupBox3, not to the window.
QLineEdit *lineEdit(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(geometry);
    return edit;
}

// The text wraps to the width of the box, so no line needs a horizontal bar. Read-only still lets
// the text take the focus and be selected, which arrive relies on for MemoVopros.
QPlainTextEdit *memo(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(name);
    m->setGeometry(geometry);
    m->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m->setReadOnly(true);
    return m;
}

// The icon is drawn at the size of the art, so the art must fit the button. Callers ask for art 4
// pixels smaller each way, for example 120 by 24 on a button of 124 by 28.
QToolButton *pictureButton(QWidget *parent, const char *name, const QRect &geometry,
                           const QPixmap &art)
{
    auto *button = new KeyButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    button->setIcon(QIcon(art));
    button->setIconSize(art.size());
    return button;
}

// Both the font and the colour are set in either case, so the same call that highlights a button
// also takes the highlight off again.
void setNumberButtonLook(QToolButton *button, bool highlighted)
{
    button->setFont(highlighted ? Look::font(14, true) : Look::font(8));
    Look::setTextColour(button, highlighted ? Qt::red : Qt::black);
}

} // namespace

// m_attempt receives a reference to this window before buildControls has made a single control, so
// its constructor must not call back into the show methods. The test itself is not loaded here:
// m_start waits for FormShow.
TFormRegimTesta::TFormRegimTesta(const Registration &registration, QWidget *owner,
                                 std::unique_ptr<ExamLink> link, const exam::Started &started)
    : QDialog(owner), m_registration(registration), m_link(std::move(link)), m_start(started),
      m_attempt(*this)
{
    buildControls();
    HelpWindow::bindF1(this, Guide::Student);
}

void TFormRegimTesta::buildControls()
{
    setObjectName(QStringLiteral("FormRegimTesta"));
    setWindowTitle(QStringLiteral("Режим тестирования"));
    setFont(Look::font(8));
    setFixedSize(ClientWidth, LaidOutHeight);
    move(199, 144);

    EditFio = lineEdit(this, "EditFio", QRect(8, 24, 721, 21));
    EditFio->setReadOnly(true);

    Label1 = new QLabel(QStringLiteral("Название теста"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 72, 96, 13);
    Label1->setFont(Look::font(8, true));

    EditNameTest = lineEdit(this, "EditNameTest", QRect(108, 69, 621, 21));
    EditNameTest->setReadOnly(true);

    GroupBox3 = new QGroupBox(QStringLiteral("Время для тестирования (минут)"), this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    GroupBox3->setGeometry(800, 8, 185, 89);
    EditTimerEndTest = lineEdit(GroupBox3, "EditTimerEndTest", QRect(32, 32, 121, 32));
    EditTimerEndTest->setFont(Look::font(14, true));
    Look::setTextColour(EditTimerEndTest, Qt::blue);
    EditTimerEndTest->setReadOnly(true);

    GroupBox1 = new QGroupBox(QStringLiteral("Вопрос"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 104, 529, 281);
    GroupBox1->setFont(Look::font(8, true));
    MemoVopros = memo(GroupBox1, QStringLiteral("MemoVopros"), QRect(8, 16, 513, 257));
    // A font set on a group box passes down to its children, so the question text sets its own to
    // stay apart from the title.
    MemoVopros->setFont(Look::font(8));
    // The picture and MemoVopros lie over each other in the same group box. showQuestionText and
    // showPicture each hide one and show the other, and questionArea tells which is in use.
    ImageVopros = new PictureLabel(GroupBox1);
    ImageVopros->setObjectName(QStringLiteral("ImageVopros"));
    ImageVopros->setGeometry(QRect(QPoint(144, 16), PictureArea));
    ImageVopros->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    GroupBox2 = new QGroupBox(QStringLiteral("Варианты ответа"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(544, 104, 465, 281);
    const int radioTop[4] = {24, 96, 168, 240};
    const int memoTop[4] = {16, 80, 152, 224};
    const int memoHeight[4] = {41, 49, 49, 49};
    // Index i holds variant i + 1 in both arrays. RadioButtonVar[2], for instance, is named
    // RadioButtonVar3 and stands at 168, beside MemoVariant[2] at 152.
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        RadioButtonVar[i] = new ChoiceButton(n, GroupBox2);
        RadioButtonVar[i]->setObjectName(QStringLiteral("RadioButtonVar") + n);
        RadioButtonVar[i]->setGeometry(8, radioTop[i], 41, 25);
        RadioButtonVar[i]->setFont(Look::font(18, true));
        MemoVariant[i] = memo(GroupBox2, QStringLiteral("MemoVariant") + n,
                              QRect(56, memoTop[i], 400, memoHeight[i]));
    }
    // Radio buttons with one parent exclude each other, so checking the first means one of them is
    // on from the start. Nothing goes to the keeper for it, as toggled is connected only in
    // FormShow.
    RadioButtonVar[0]->setChecked(true);

    SpeedButtonPred = pictureButton(this, "SpeedButtonPred", QRect(8, 392, 124, 28),
                                    ButtonArt::previous(QSize(120, 24)));
    SpeedButtonNext = pictureButton(this, "SpeedButtonNext", QRect(144, 392, 124, 28),
                                    ButtonArt::next(QSize(120, 24)));

    EditKol = lineEdit(this, "EditKol", QRect(280, 394, 105, 21));
    EditKol->setFont(Look::font(8, true));
    Look::setTextColour(EditKol, QColor(128, 0, 0));
    EditKol->setText(QStringLiteral("Заданий: "));
    EditKol->setReadOnly(true);

    EditTekNomerVopros = lineEdit(this, "EditTekNomerVopros", QRect(400, 393, 129, 21));
    EditTekNomerVopros->setFont(Look::font(8, true));
    Look::setTextColour(EditTekNomerVopros, Qt::blue);
    EditTekNomerVopros->setText(QStringLiteral("Дано ответов: "));
    EditTekNomerVopros->setReadOnly(true);

    SpeedButtonHelp = pictureButton(this, "SpeedButtonHelp", QRect(800, 392, 65, 21),
                                    ButtonArt::help(QSize(61, 17)));
    SpeedButtonEndTest = pictureButton(this, "SpeedButtonEndTest", QRect(880, 392, 129, 20),
                                       ButtonArt::endTest(QSize(125, 16)));
    SpeedButton81 = pictureButton(this, "SpeedButton81", QRect(848, 428, 23, 22),
                                  ButtonArt::clockFace(QSize(19, 18)));

    EditTime = lineEdit(this, "EditTime", QRect(880, 421, 129, 32));
    EditTime->setFont(Look::font(14, true));
    EditTime->setReadOnly(true);

    // Four rows of twenty make the 80 number buttons. Row 2 with i = 4 gives n = 45, kept at
    // SpeedButton[44], at 101 across a panel whose top is 496. Rows below the window's edge stay
    // out of sight until FormShow sets the height.
    for (int row = 0; row < 4; ++row) {
        Panel[row] = new QWidget(this);
        Panel[row]->setObjectName(QStringLiteral("Panel") + QString::number(row + 1));
        Panel[row]->setGeometry(8, 432 + 32 * row, 489, 25);
        for (int i = 0; i < 20; ++i) {
            const int n = row * 20 + i + 1;
            auto *button = new KeyButton(Panel[row]);
            button->setObjectName(QStringLiteral("SpeedButton") + QString::number(n));
            button->setText(QString::number(n));
            button->setGeometry(5 + 24 * i, 2, 23, 22);
            setNumberButtonLook(button, n == 1);
            // All the number buttons share this slot, which tells them apart by the Tag property
            // of the sender. FormShow sets the tags.
            connect(button, &QToolButton::clicked, this, &TFormRegimTesta::SpeedButton2Click);
            SpeedButton[n - 1] = button;
        }
    }

    N3 = new QAction(QStringLiteral("Завершить тестирование"), this);
    N3->setObjectName(QStringLiteral("N3"));
    // With this policy the window's right-click menu is built from the actions added to it, so N3
    // needs no menu of its own.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    addAction(N3);

    TimerTest = new Ticker(1000, this);
    TimerTest->setObjectName(QStringLiteral("TimerTest"));

    connect(SpeedButtonPred, &QToolButton::clicked, this, &TFormRegimTesta::SpeedButtonPredClick);
    connect(SpeedButtonNext, &QToolButton::clicked, this, &TFormRegimTesta::SpeedButtonNextClick);
    connect(SpeedButtonEndTest, &QToolButton::clicked, this,
            &TFormRegimTesta::SpeedButtonEndTestClick);
    connect(SpeedButtonHelp, &QToolButton::clicked, this, &TFormRegimTesta::SpeedButtonHelpClick);
    connect(ImageVopros, &PictureLabel::enlargeRequested, this, &TFormRegimTesta::ImageVoprosClick);
    connect(N3, &QAction::triggered, this, &TFormRegimTesta::N3Click);
    connect(TimerTest, &Ticker::timeout, this, &TFormRegimTesta::TimerTestTimer);

    const QList<QWidget *> displayOnly{EditNameTest,   MemoVopros,       MemoVariant[0],
                                       MemoVariant[1], MemoVariant[2],   MemoVariant[3],
                                       EditTime,       EditTimerEndTest, EditTekNomerVopros};
    for (QWidget *box : displayOnly)
        box->installEventFilter(this);
    // The clock button goes through the same filter for another reason: its spoken name is
    // refreshed when the focus reaches it. Its key presses are let through.
    SpeedButton81->installEventFilter(this);
    connect(SpeedButton81, &QToolButton::clicked, this, &TFormRegimTesta::TimeLeftClick);
    // These two read the control pointers, so they must come after every control has been made.
    bindKeys();
    setTabOrderAndNames();
}

// Each key sequence of a command gets its own shortcut, joined to the same slot as the button's
// click, so keys and mouse pass the same checks. The shortcuts work wherever the focus is inside
// the window. FirstUnanswered has no button, hence the null; its keys are told in the tooltips of
// the number buttons.
void TFormRegimTesta::bindKeys()
{
    const struct {
        Command command;
        void (TFormRegimTesta::*slot)();
        QToolButton *button;
    } bindings[] = {
        {Command::Previous, &TFormRegimTesta::SpeedButtonPredClick, SpeedButtonPred},
        {Command::Next, &TFormRegimTesta::SpeedButtonNextClick, SpeedButtonNext},
        {Command::FirstUnanswered, &TFormRegimTesta::FirstUnansweredClick, nullptr},
        {Command::End, &TFormRegimTesta::SpeedButtonEndTestClick, SpeedButtonEndTest},
        {Command::TimeLeft, &TFormRegimTesta::TimeLeftClick, SpeedButton81},
    };
    for (const auto &b : bindings) {
        for (const QKeySequence &keys : keysOf(b.command)) {
            auto *shortcut = new QShortcut(keys, this);
            connect(shortcut, &QShortcut::activated, this, b.slot);
        }
        if (b.button)
            b.button->setToolTip(tooltip(b.command));
    }
    SpeedButtonHelp->setToolTip(QStringLiteral("Помощь: о программе и клавиши"));
}

// A new control that takes the focus by Tab has to be put in the list at its place on the screen,
// and given an accessible name below if it shows no text of its own.
void TFormRegimTesta::setTabOrderAndNames()
{
    // As the window reads, top to bottom and left to right: the student and
    // the test, the question, its variants, the moves and the positions, the
    // count, help and the end, the time. Arriving at a question puts the focus
    // on it, so what is above it is a Shift+Tab away.
    QList<QWidget *> order{EditFio, EditNameTest, EditTimerEndTest, MemoVopros, ImageVopros};
    for (QRadioButton *radio : RadioButtonVar)
        order << radio;
    order << SpeedButtonPred << SpeedButtonNext;
    for (QToolButton *button : SpeedButton)
        order << button;
    order << EditKol << EditTekNomerVopros << SpeedButtonHelp << SpeedButtonEndTest << SpeedButton81
          << EditTime;
    // setTabOrder only links one widget to the next, so the chain has to be built pair by pair
    // from the front of the list.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
    // The variants' texts are read with their buttons.
    for (QPlainTextEdit *text : MemoVariant)
        text->setFocusPolicy(Qt::ClickFocus);

    SpeedButtonPred->setAccessibleName(QStringLiteral("Предыдущий"));
    SpeedButtonNext->setAccessibleName(QStringLiteral("Следующий"));
    SpeedButtonHelp->setAccessibleName(QStringLiteral("Помощь"));
    SpeedButtonEndTest->setAccessibleName(QStringLiteral("Завершить тестирование"));
    SpeedButton81->setAccessibleName(QStringLiteral("Сколько осталось времени"));
    for (int n = 1; n <= 80; ++n) {
        // Position 1 is named as the current one until highlightNumberButton renames the buttons
        // for the position on screen.
        SpeedButton[n - 1]->setAccessibleName(numberButtonName(n, 1));
        SpeedButton[n - 1]->setToolTip(QStringLiteral("К вопросу %1 (первый вопрос без ответа — %2)")
                                           .arg(n)
                                           .arg(keyNames(Command::FirstUnanswered)));
    }
    for (int k = 1; k <= 4; ++k) {
        // There is no variant text yet, so the name is made without one; showVariant sets it again
        // with the text.
        RadioButtonVar[k - 1]->setAccessibleName(variantName(k, QString()));
        MemoVariant[k - 1]->setAccessibleName(QStringLiteral("Текст варианта %1").arg(k));
    }
    MemoVopros->setAccessibleName(QStringLiteral("Вопрос"));
    EditFio->setAccessibleName(QStringLiteral("Ученик"));
    EditNameTest->setAccessibleName(QStringLiteral("Название теста"));
    EditTimerEndTest->setAccessibleName(QStringLiteral("Время для тестирования, минут"));
    EditKol->setAccessibleName(QStringLiteral("Количество заданий"));
    EditTekNomerVopros->setAccessibleName(QStringLiteral("Дано ответов"));
    EditTime->setAccessibleName(QStringLiteral("Прошло времени, часы : минуты : секунды"));
    EditTime->setAccessibleDescription(tooltip(Command::TimeLeft));
}

// Gives the height that shows just the rows needed. The panels end at 457, 489, 521 and 553, and
// each height lies one to three pixels below such an edge. A test of 45 questions needs three rows
// and gets 522, which leaves the fourth panel cut off.
int TFormRegimTesta::clientHeightFor(int kol)
{
    if (kol <= 20)
        return 459;
    if (kol <= 40)
        return 492;
    if (kol <= 60)
        return 522;
    return 554;
}

// Spontaneous events come from the window system, as when a minimised window is restored, and must
// not start anything. m_shown is set before FormShow runs, so showing the window again cannot
// begin the attempt twice or connect the radio buttons twice.
void TFormRegimTesta::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous() && !m_shown) {
        m_shown = true;
        FormShow();
    }
}

// Returns null when no attempt was started, and by then the student has been told why, so the
// caller need not add a message. The exchange is Begin, then Continue if the keeper answers with
// an Offer, and it has to end in Started.
std::unique_ptr<TFormRegimTesta> TFormRegimTesta::open(const Registration &registration,
                                                       QWidget *owner)
{
    // The keeper opens tests by their name in the Tests folder, and only there.
    const QFileInfo chosen(registration.VxodFile);
    const QFileInfo tests(testsDir());
    // The folder part of the chosen file is compared with the Tests folder twice. Canonical paths
    // have symbolic links resolved, so a file reached by another route to the same folder is
    // accepted; the choice is refused only if both comparisons differ.
    if (chosen.absolutePath() != tests.absoluteFilePath()
        && chosen.canonicalPath() != tests.canonicalFilePath()) {
        MessageBox::error(owner, QStringLiteral("Тест можно выбрать только в папке «%1». "
                                                "Выберите файл теста в этой папке.")
                                     .arg(QDir::toNativeSeparators(testsDir())));
        return nullptr;
    }
    QString why;
    std::unique_ptr<ExamLink> link = ExamLink::open(&why);
    if (!link) {
        MessageBox::error(owner, why);
        return nullptr;
    }
    std::optional<exam::Reply> reply = link->ask(
        exam::Begin{registration.VxodFam, registration.VxodName, registration.VxodOtch,
                    chosen.fileName(), QLocale().name()});
    if (reply && std::holds_alternative<exam::Offer>(*reply)) {
        // The same student at the same test after a crash, a power cut or on
        // another computer. Either answer keeps the interrupted attempt: No
        // keeps it as abandoned, or going on elsewhere.
        const bool yes = MessageBox::askYesNo(owner, QStringLiteral("Прерванная попытка"),
                                              std::get<exam::Offer>(*reply).text,
                                              MessageBox::Answer::Yes)
                         == MessageBox::Answer::Yes;
        // The answer to Continue takes the place of the first reply, so the checks below serve
        // both a new attempt and an interrupted one.
        reply = link->ask(exam::Continue{yes});
    }
    // No reply at all means the link failed, and the link has the reason. Refused is a proper
    // answer of the keeper and brings its own text.
    if (!reply) {
        MessageBox::error(owner, link->failure());
        return nullptr;
    }
    if (const auto *refused = std::get_if<exam::Refused>(&*reply)) {
        MessageBox::error(owner, refused->text);
        return nullptr;
    }
    const auto *started = std::get_if<exam::Started>(&*reply);
    // Any other kind of reply ends here, a second Offer included.
    if (!started) {
        MessageBox::error(owner, QStringLiteral("Программа проведения тестирования ответила не по "
                                                "правилам. Сообщите об этом учителю."));
        return nullptr;
    }
    if (!started->notice.isEmpty())
        MessageBox::messageOnScreen(started->notice);
    // An attempt whose time is up still gets its window: FormShow loads it and then queues the
    // ending, which leads to the report.
    if (started->timeUp)
        MessageBox::messageOnScreen(started->timeUpText);
    return std::make_unique<TFormRegimTesta>(registration, owner, std::move(link), *started);
}

// The order counts: the test has to be loaded before its name, count and height can be shown, and
// m_started has to be set before arrive, which does nothing without it. The radio buttons are
// connected last.
void TFormRegimTesta::FormShow()
{
    const Registration &r = m_registration;
    EditFio->setText(QStringLiteral("ФИО: ") + r.VxodFam + QStringLiteral(", ") + r.VxodName
                     + QStringLiteral(", ") + r.VxodOtch);
    // The tag is the question number counted from 1, while the array index counts from 0.
    for (int n = 1; n <= 80; ++n)
        SpeedButton[n - 1]->setProperty("Tag", n);

    if (const auto error = m_attempt.takeTest(m_start.view)) {
        // m_started stays false on this path, so moves, the ending and the enlarged picture do
        // nothing while the window waits to be closed.
        MessageBox::error(this, *error);
        closeAfterFailedStart();
        return;
    }
    const TTest &test = m_attempt.test();
    EditNameTest->setText(test.NameTest.text());
    EditKol->setText(QStringLiteral("Заданий: ") + QString::number(test.Kol));
    EditTimerEndTest->setText(QString::number(test.KolMin));
    // With 45 questions, buttons 46 to 80 are hidden, including the last fifteen of the third row,
    // which the height alone would leave visible.
    for (int n = test.Kol + 1; n <= 80; ++n)
        SpeedButton[n - 1]->hide();
    setFixedSize(ClientWidth, clientHeightFor(test.Kol));
    m_started = true;
    // The lambda captures this window, so the link must not outlive it. The window owns the link,
    // and it should not be passed on.
    m_link->followClock([this] { return m_attempt.clockSeconds(); });
    // A fresh attempt takes only poryadok from what was kept; a continued one takes the whole kept
    // state.
    if (m_start.fresh)
        m_attempt.begin(m_start.kept.poryadok);
    else
        m_attempt.resume(m_start.kept);
    arrive();
    // The keeper keeps the selection on screen too, for a continuation.
    for (QRadioButton *radio : RadioButtonVar) {
        connect(radio, &QRadioButton::toggled, this, [this](bool on) {
            if (on && m_started && !m_ended)
                heed(m_link->ask(exam::Select{m_attempt.selectedVariant()}));
        });
    }
    // Queued because endAndReport runs the report as a modal dialog, which would otherwise happen
    // inside this window's own show event.
    if (m_start.timeUp)
        QMetaObject::invokeMethod(this, &TFormRegimTesta::endAndReport, Qt::QueuedConnection);
}

void TFormRegimTesta::closeAfterFailedStart()
{
    // The window cannot be closed from inside its own show; it closes as soon
    // as the event loop runs, and the registration window comes back.
    MozhnoZakryt = true;
    // reject does nothing unless MozhnoZakryt is already true, so the flag has to be set before
    // this call is delivered.
    QMetaObject::invokeMethod(this, &TFormRegimTesta::reject, Qt::QueuedConnection);
}

// Tells the caller whether the attempt goes on here. False means the window has been closed or is
// closing, and the caller must leave at once without touching the attempt. A failed save or the
// end of the time still gives true, and so does a reply that is not Going.
bool TFormRegimTesta::heed(const std::optional<exam::Reply> &reply)
{
    if (!reply) {
        closeBroken();
        return false;
    }
    const auto *going = std::get_if<exam::Going>(&*reply);
    if (!going)
        return true;
    if (!going->moved.isEmpty()) {
        closeMovedAttempt(going->moved);
        return false;
    }
    // A failure to save does not stop the test: the student is told, and the caller's move goes
    // ahead.
    if (!going->saveFailure.isEmpty()) {
        MessageBox::error(this, QStringLiteral("Ход тестирования не сохраняется в папке «%1»: %2 "
                                               "Тестирование продолжается, но если компьютер "
                                               "выключится, ответы придётся давать заново. "
                                               "Сообщите об этом учителю.")
                                    .arg(QDir::toNativeSeparators(rezultDir()), going->saveFailure));
    }
    // The keeper's clock counts as well as the window's. The attempt learns of it here, before the
    // caller goes on to make its move.
    if (going->timeUp)
        m_attempt.timeRanOut();
    return true;
}

// Asks the keeper's leave for a move and hands over the variant selected now, so it must be called
// before m_attempt changes the position. With 40 minutes allowed and 40 gone it returns true
// without asking, which leaves the refusal to m_attempt.
bool TFormRegimTesta::keeperMoves(exam::MoveKind kind, int position)
{
    if (!m_started || m_ended)
        return false;
    // A move the window's own clock refuses is refused here alone.
    if (m_attempt.OtvedenoMinut <= m_attempt.ProshloMinut)
        return true;
    return heed(m_link->ask(exam::Move{kind, position, m_attempt.selectedVariant()}));
}

// The moves share one pattern. m_presented is cleared, and showCount sets it again only if a new
// position was really painted, so after a refused move the focus stays where it was.
void TFormRegimTesta::SpeedButtonPredClick()
{
    m_presented = false;
    if (keeperMoves(exam::MoveKind::Previous))
        m_attempt.SpeedButtonPredClick();
    arriveIfPresented();
}

void TFormRegimTesta::SpeedButtonNextClick()
{
    m_presented = false;
    if (keeperMoves(exam::MoveKind::Next))
        m_attempt.SpeedButtonNextClick();
    arriveIfPresented();
}

// sender() is null when the slot is called directly and not by a signal. A button without a tag
// gives 0, which the range check turns away along with anything above MaxQuestions.
void TFormRegimTesta::SpeedButton2Click()
{
    const QObject *button = sender();
    if (!button)
        return;
    const int tag = button->property("Tag").toInt();
    m_presented = false;
    if (tag >= 1 && tag <= MaxQuestions && keeperMoves(exam::MoveKind::Jump, tag))
        m_attempt.SpeedButton2Click(tag);
    arriveIfPresented();
}

// Goes to the first unanswered question by the cheapest moves allowed. From position 5 to target 2
// it is one jump; from 3 to 6 it is three Next moves. A target of 0 means there is none left, and
// then nothing moves and the student is only told.
void TFormRegimTesta::FirstUnansweredClick()
{
    if (!m_started || m_ended)
        return;
    const int target = firstUnanswered(m_attempt.rezult(), m_attempt.DanoOtvetov,
                                       m_attempt.test().Kol);
    if (target == 0) {
        Speech::say(this, allAnswered());
        return;
    }
    if (target == m_attempt.Tek) {
        Speech::say(this, alreadyAtFirstUnanswered());
        return;
    }
    m_presented = false;
    if (target < m_attempt.Tek) {
        if (keeperMoves(exam::MoveKind::Jump, target))
            m_attempt.SpeedButton2Click(target);
    } else {
        // A jump goes at most one beyond the current position: forward it is
        // one move after another, each recording the answer shown, as the
        // student would make them.
        while (m_attempt.Tek < target && !m_ended) {
            // m_attempt may decline a move the keeper allowed. The position then stays as it was,
            // and without this comparison the loop would never end.
            const int before = m_attempt.Tek;
            // False here means the window is closing, so not even the focus is touched.
            if (!keeperMoves(exam::MoveKind::Next))
                return;
            m_attempt.SpeedButtonNextClick();
            if (m_attempt.Tek == before)
                break;
        }
    }
    // The focus and the spoken words come once, for the position finally reached, and not for each
    // step on the way.
    arriveIfPresented();
}

void TFormRegimTesta::TimeLeftClick()
{
    if (!m_started)
        return;
    const QString text = timeLeft(secondsLeft());
    SpeedButton81->setAccessibleName(text);
    Speech::say(this, text);
}

// Goes by whole minutes, the same two fields keeperMoves compares, so the clock and the moves
// agree on when the time is over.
bool TFormRegimTesta::timeIsUp() const
{
    return m_attempt.ProshloMinut >= m_attempt.OtvedenoMinut;
}

// With 40 minutes allowed and the clock at 2350 seconds, 2400 - 2350 leaves 50. timeIsUp is asked
// first, so once the minutes have run out the answer is 0 whatever the seconds say. The widening
// to qint64 comes before the multiplication, so the product cannot overflow an int.
qint64 TFormRegimTesta::secondsLeft() const
{
    if (timeIsUp())
        return 0;
    return std::max<qint64>(0, qint64(m_attempt.OtvedenoMinut) * 60 - m_attempt.clockSeconds());
}

void TFormRegimTesta::tellTimeUp()
{
    Speech::say(this, timeUp());
    m_attempt.WarnEndTest(); // the time message, and the clock stops
}

// isVisibleTo goes by what has been hidden inside this window, not by whether the window itself is
// on the screen at the moment.
QWidget *TFormRegimTesta::questionArea() const
{
    if (ImageVopros->isVisibleTo(this))
        return ImageVopros;
    return MemoVopros;
}

void TFormRegimTesta::arriveIfPresented()
{
    if (m_presented && !m_ended)
        arrive();
    m_presented = false;
}

// The name and description are set before the focus moves, so a screen reader that announces the
// newly focused widget finds the words of the new question.
void TFormRegimTesta::arrive()
{
    if (!m_started)
        return;
    const int tek = m_attempt.Tek;
    const int on = m_attempt.selectedVariant();
    // A selection outside 1 to 4 gives an empty text instead of an index outside MemoVariant.
    const QString checkedText = on >= 1 && on <= 4 ? MemoVariant[on - 1]->toPlainText() : QString();
    QWidget *area = questionArea();
    if (area == ImageVopros) {
        Speech::name(area, questionName(tek, m_attempt.test().Kol) + QStringLiteral(". ")
                               + m_pictureWords);
        Speech::describe(area, checkedVariant(on, checkedText));
    } else {
        Speech::name(area, questionName(tek, m_attempt.test().Kol));
        Speech::describe(area, questionDescription(m_questionWords, on, checkedText));
    }
    if (focusWidget() != area)
        area->setFocus(Qt::OtherFocusReason);
}

// The end's question, with a line before it when positions were never
// reached: the student's report counts only the positions reached, the
// teacher's journal every question posed.
QString TFormRegimTesta::endQuestion() const
{
    const QString question = QStringLiteral("Вы действительно хотите завершить тестирование ?");
    // With 20 questions and DanoOtvetov at 12, 8 are counted as not reached. The cast keeps the
    // subtraction in int, so a negative difference is caught by the check below.
    const int unreached = int(m_attempt.test().Kol) - m_attempt.DanoOtvetov;
    if (unreached <= 0)
        return question;
    return QStringLiteral("Вы ещё не дошли до %1 из %2 вопросов теста: они останутся без ответа.\n")
               .arg(unreached)
               .arg(m_attempt.test().Kol)
           + question;
}

void TFormRegimTesta::SpeedButtonEndTestClick()
{
    if (!m_started || m_ended)
        return;
    if (MessageBox::askYesNo(this, QStringLiteral("Выход"), endQuestion(), MessageBox::Answer::Yes)
        != MessageBox::Answer::Yes)
        return;
    endAndReport();
}

// Also the end of a kept attempt whose time ran out while it was interrupted.
void TFormRegimTesta::endAndReport()
{
    // Checked here as well as in the click, because the clock can go on while the end's question
    // is open and may have closed the attempt meanwhile. The call queued by FormShow also arrives
    // without a check of its own.
    if (m_ended || MozhnoZakryt)
        return;
    // The keeper keeps the attempt as ended, with the record, before it
    // says a single status: whenever anything dies from here on, the attempt
    // is never offered again, and its record is written once.
    const std::optional<exam::Reply> reply = m_link->ask(exam::End{m_attempt.selectedVariant()});
    if (!reply) {
        closeBroken();
        return;
    }
    // A refusal leaves the attempt running: m_ended is not set, and the student can go on or try
    // to end again.
    if (const auto *refused = std::get_if<exam::Refused>(&*reply)) {
        MessageBox::error(this, refused->text);
        return;
    }
    const auto *ended = std::get_if<exam::Ended>(&*reply);
    if (!ended) {
        // Another computer holds the attempt now: no report, no record here.
        if (const auto *going = std::get_if<exam::Going>(&*reply); going && !going->moved.isEmpty())
            closeMovedAttempt(going->moved);
        else
            closeBroken();
        return;
    }
    m_attempt.endTest(m_registration.VxodFam, m_registration.VxodName, m_registration.VxodOtch,
                      QDateTime::currentDateTime());
    // The keeper's record replaces whatever endTest left in the attempt, so this has to come after
    // it. The report is made from this record.
    m_attempt.rezult() = ended->rezult;
    // Set before the report opens: the clock may still tick behind it, and with this flag no slot
    // asks the keeper anything more.
    m_ended = true;
    FormOtchet = new TFormOtchet(m_attempt.rezult(), this,
                                 {ended->resultsPath, ended->resultsError, ended->textReportPath,
                                  ended->textReportError},
                                 ended->outcome);
    // The report keeps a reference to the record inside m_attempt and writes the percentage into
    // it, so it must not be used after this window is gone. exec returns once the student has
    // closed it, and only then may this window close.
    FormOtchet->exec();
    MozhnoZakryt = true;
    done(QDialog::Accepted);
}

// The way out without a report, for an attempt taken over elsewhere and for a broken link alike.
// m_ended is set and the clock stopped before the message, because a message box runs its own
// event loop and a tick during it would ask the keeper again. MozhnoZakryt comes before reject,
// which otherwise does nothing.
void TFormRegimTesta::closeMovedAttempt(const QString &text)
{
    if (MozhnoZakryt)
        return;
    m_ended = true;
    TimerTest->stop();
    if (FormPicture)
        FormPicture->close();
    MessageBox::error(this, text);
    MozhnoZakryt = true;
    reject();
}

void TFormRegimTesta::closeBroken()
{
    closeMovedAttempt(m_link->failure());
}

void TFormRegimTesta::N3Click()
{
    SpeedButtonEndTestClick();
}

void TFormRegimTesta::SpeedButtonHelpClick()
{
    auto *about = new TFormSpravka(this);
    about->exec();
}

// WarnEndTest stands last in the condition because it can put up a message, which must not appear
// when there is no picture to open. m_picturePath is empty after a picture that failed to load, so
// clicking it does nothing.
void TFormRegimTesta::ImageVoprosClick()
{
    // Once the time is up the picture opens no more: the time message, as for a move.
    if (!m_started || m_ended || m_picturePath.isEmpty() || m_attempt.WarnEndTest())
        return;
    FormPicture = EnlargedPicture::openOver(this, m_picturePath, ImageVopros->pixmap().toImage());
    if (FormPicture)
        FormPicture->describe(m_pictureWords);
}

void TFormRegimTesta::TimerTestTimer()
{
    // Both values are taken before the tick, to be compared with those after it. The end of the
    // time is thus told on the one tick that reaches it, and warningBetween sees the span of
    // seconds that has just passed.
    const bool upBefore = timeIsUp();
    const qint64 leftBefore = secondsLeft();
    m_attempt.TimerTestTimer();
    // Every 15 seconds the keeper is asked whether anything happened: the
    // attempt continued at another computer, a checkpoint that failed.
    if (m_started && !m_ended && m_attempt.clockSeconds() % 15 == 0
        && !heed(m_link->ask(exam::Status{})))
        return;
    // The student goes back to the test when the time is up.
    if (FormPicture && timeIsUp())
        FormPicture->close();
    if (!m_started || m_ended)
        return;
    // The student hears the end of the time when it comes, not at the next move.
    if (!upBefore && timeIsUp()) {
        tellTimeUp();
        return;
    }
    if (const auto warning = warningBetween(leftBefore, secondsLeft()))
        Speech::say(this, *warning);
}

// Escape in a dialog leads here, so the key does nothing until the attempt is over and
// MozhnoZakryt is set.
void TFormRegimTesta::reject()
{
    if (MozhnoZakryt)
        QDialog::reject();
}

// The window's close button comes through here. Ignoring the event keeps the window open.
void TFormRegimTesta::closeEvent(QCloseEvent *event)
{
    if (MozhnoZakryt)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

// A cleared key is the sign to eventFilter that the key press is to be swallowed.
void TFormRegimTesta::MemoVariant1KeyPress(QChar &key)
{
    key = QChar();
}

void TFormRegimTesta::EditTekNomerVoprosKeyPress(QChar &key)
{
    key = QChar();
}

bool TFormRegimTesta::eventFilter(QObject *watched, QEvent *event)
{
    // The clock face says the time left as the focus comes to it.
    if (watched == SpeedButton81 && event->type() == QEvent::FocusIn && m_started)
        SpeedButton81->setAccessibleName(timeLeft(secondsLeft()));
    // Keys without text, such as the arrows, pass through, and so do those that move the focus; a
    // letter is dropped before the box sees it. The clock button is left out because it needs its
    // keys to be pressed from the keyboard.
    if (event->type() == QEvent::KeyPress && watched != SpeedButton81) {
        const auto *keyEvent = static_cast<QKeyEvent *>(event);
        if (!keyEvent->text().isEmpty() && !movesFocus(keyEvent)) {
            QChar key = keyEvent->text().at(0);
            if (watched == EditTekNomerVopros)
                EditTekNomerVoprosKeyPress(key);
            else
                MemoVariant1KeyPress(key);
            if (key.isNull())
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The text is shown as plain text, so markup in a question appears as written. m_questionWords
// keeps it for arrive, which puts it in the spoken description.
void TFormRegimTesta::showQuestionText(const QString &text)
{
    ImageVopros->hide();
    MemoVopros->show();
    MemoVopros->setPlainText(text);
    m_questionWords = text;
}

// Returns an empty string on success and the reason on failure. The path is cleared first and set
// again only when the image has loaded, so a failed picture cannot be enlarged. The words are set
// before loading, so the description can be spoken even when the image cannot be shown.
QString TFormRegimTesta::showPicture(const QString &path)
{
    MemoVopros->hide();
    ImageVopros->show();
    m_picturePath.clear();
    const QString description = PictureDescription::read(path);
    m_pictureWords = pictureWords(description.isEmpty() ? PictureDescription::missing() : description);
    m_questionWords = m_pictureWords;
    QString why;
    const QImage image = m_pictures.picture(path, &why);
    if (image.isNull())
        return why;
    ImageVopros->setPixmap(QPixmap::fromImage(image));
    m_picturePath = path;
    return QString();
}

// k counts from 1 to 4, as in the two methods below; none of them checks it, so another value
// would index outside the arrays.
void TFormRegimTesta::showVariant(int k, const QString &text)
{
    MemoVariant[k - 1]->setPlainText(text);
    // An empty variant is never an answer: its button cannot be chosen.
    RadioButtonVar[k - 1]->setEnabled(!text.isEmpty());
    RadioButtonVar[k - 1]->setAccessibleName(variantName(k, text));
}

// Checking a button that was off fires toggled, so once FormShow has connected it the keeper gets
// a Select. Choosing the one already on sends nothing.
void TFormRegimTesta::selectVariant(int k)
{
    RadioButtonVar[k - 1]->setChecked(true);
}

bool TFormRegimTesta::isVariantOn(int k) const
{
    return RadioButtonVar[k - 1]->isChecked();
}

// All 80 buttons are gone through each time, so the former highlight disappears without having to
// be remembered. With n = 7 button 7 turns red and the rest go black, and their spoken names
// change to match.
void TFormRegimTesta::highlightNumberButton(int n)
{
    for (int i = 1; i <= 80; ++i) {
        setNumberButtonLook(SpeedButton[i - 1], i == n);
        SpeedButton[i - 1]->setAccessibleName(numberButtonName(i, n));
    }
}

void TFormRegimTesta::showCount(const QString &text)
{
    EditTekNomerVopros->setText(text);
    m_presented = true; // the last step of presenting a position
}

void TFormRegimTesta::showTime(const QString &text)
{
    EditTime->setText(text);
}

// Stopping only halts the ticks. TimerTestTimer drives the keeper's status check and the spoken
// warnings too, so these pause with the clock.
void TFormRegimTesta::setClockRunning(bool running)
{
    if (running)
        TimerTest->start();
    else
        TimerTest->stop();
}

void TFormRegimTesta::showMessage(const QString &text)
{
    MessageBox::message(this, text);
}

void TFormRegimTesta::showError(const QString &text)
{
    MessageBox::error(this, text);
}
