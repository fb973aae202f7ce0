/*
 * Shows modal messages, questions and lists or, in test mode, records them without opening a
 * window. The functions that open a box first look at the shared test state: when it is on,
 * record() notes the box and takes the next queued reply; otherwise a Qt box runs, and for a
 * question the pressed button is turned back into an Answer. Tests call setTestMode() first,
 * because it clears the state, then queue replies, run the code and collect what was shown.
 */
#include "MessageBox.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QQueue>
#include <QStringListModel>
#include <QVBoxLayout>

#include <utility>
#include <variant>

namespace MessageBox {
namespace {

// A queued reply: an answer, or a key whose answer the box decides.
using Reply = std::variant<Answer, Key>;

// Replies are used up in the order they were queued; shown grows until takeShown() empties it.
struct TestState {
    bool on = false;
    QQueue<Reply> replies;
    QList<Shown> shown;
};

TestState &test()
{
    static TestState state;
    return state;
}

QString programTitle()
{
    return QCoreApplication::applicationName();
}

// The answer for a box closed without a choice: Cancel where there is such a button, otherwise No
// for a question. record() and questionBox() both ask here, so test mode and the real box agree.
Answer escapeAnswer(Kind kind)
{
    switch (kind) {
    case Kind::YesNo:
        return Answer::No;
    case Kind::YesNoCancel:
        return Answer::Cancel;
    case Kind::Message:
    case Kind::Error:
        break;
    }
    return Answer::Ok;
}

// Each recorded box uses up one queued reply, messages and lists included, though their callers
// ignore the result. With only Yes queued, a message shown before a yes/no question takes the Yes,
// and the question then gets No from the empty queue.
Answer record(Kind kind, const QString &caption, const QString &text, bool onScreen = false,
              Answer onEnter = Answer::Ok)
{
    test().shown.append({kind, caption, text, onScreen, onEnter});
    if (test().replies.isEmpty())
        return escapeAnswer(kind); // no answer: as if the box were closed
    const Reply reply = test().replies.dequeue();
    if (const Answer *answer = std::get_if<Answer>(&reply))
        return *answer;
    // Enter stands for the default button: a yes/no question with onEnter set to Yes gives Yes for
    // Key::Enter and No for any other key.
    return std::get<Key>(reply) == Key::Enter ? onEnter : escapeAnswer(kind);
}

// Each answer and the button that gives it.
constexpr std::pair<Answer, QMessageBox::StandardButton> Buttons[]{
    {Answer::Ok, QMessageBox::Ok},
    {Answer::Yes, QMessageBox::Yes},
    {Answer::No, QMessageBox::No},
    {Answer::Cancel, QMessageBox::Cancel},
};

QMessageBox::StandardButton buttonOf(Answer answer)
{
    for (const auto &[a, button] : Buttons) {
        if (a == answer)
            return button;
    }
    return QMessageBox::Ok;
}

Answer fromButton(int button)
{
    for (const auto &[answer, b] : Buttons) {
        if (b == button)
            return answer;
    }
    return Answer::Ok;
}

Answer run(QWidget *parent, QMessageBox::Icon icon, const QString &caption, const QString &text,
           QMessageBox::StandardButtons buttons, QMessageBox::StandardButton escape)
{
    QMessageBox box(icon, caption, text, buttons, parent);
    box.setEscapeButton(escape);
    return fromButton(box.exec());
}

Answer ask(QWidget *parent, Kind kind, const QString &caption, const QString &text, Answer onEnter)
{
    if (test().on)
        return record(kind, caption, text, false, onEnter);
    const std::unique_ptr<QMessageBox> box = questionBox(parent, kind, caption, text, onEnter);
    box->exec();
    return answerOf(*box);
}

} // namespace

void message(QWidget *parent, const QString &text)
{
    if (test().on) {
        record(Kind::Message, programTitle(), text);
        return;
    }
    run(parent, QMessageBox::NoIcon, programTitle(), text, QMessageBox::Ok, QMessageBox::Ok);
}

void messageOnScreen(const QString &text)
{
    if (test().on) {
        record(Kind::Message, programTitle(), text, true);
        return;
    }
    // Without a parent the toolkit centres the box on the screen; exec() still
    // keeps every window of the program waiting for it.
    run(nullptr, QMessageBox::NoIcon, programTitle(), text, QMessageBox::Ok, QMessageBox::Ok);
}

void error(QWidget *parent, const QString &text)
{
    if (test().on) {
        record(Kind::Error, programTitle(), text);
        return;
    }
    run(parent, QMessageBox::Critical, programTitle(), text, QMessageBox::Ok, QMessageBox::Ok);
}

Answer askYesNo(QWidget *parent, const QString &caption, const QString &text, Answer onEnter)
{
    return ask(parent, Kind::YesNo, caption, text, onEnter);
}

Answer askYesNoCancel(QWidget *parent, const QString &caption, const QString &text, Answer onEnter)
{
    return ask(parent, Kind::YesNoCancel, caption, text, onEnter);
}

// Builds the box without showing it; the caller runs exec() and then passes the box to answerOf(),
// as ask() does. The box belongs to the returned pointer and, when there is one, to parent as
// well, so it must be destroyed before parent is.
std::unique_ptr<QMessageBox> questionBox(QWidget *parent, Kind kind, const QString &caption,
                                         const QString &text, Answer onEnter)
{
    const bool cancel = kind == Kind::YesNoCancel;
    auto box = std::make_unique<QMessageBox>(
        cancel ? QMessageBox::Question : QMessageBox::Warning, caption, text,
        QMessageBox::Yes | QMessageBox::No | (cancel ? QMessageBox::Cancel : QMessageBox::NoButton),
        parent);
    box->setDefaultButton(buttonOf(onEnter));
    box->setEscapeButton(buttonOf(escapeAnswer(kind)));
    return box;
}

Answer answerOf(const QMessageBox &box)
{
    // Closed without a button (the title bar's close), the box takes its Escape button.
    QAbstractButton *pressed = box.clickedButton() ? box.clickedButton() : box.escapeButton();
    return fromButton(box.standardButton(pressed));
}

void list(QWidget *parent, const QString &caption, const QString &intro, const QStringList &lines)
{
    if (test().on) {
        // Recorded as one text with the intro first: an intro and two entries make three lines.
        record(Kind::Message, caption, (QStringList{intro} + lines).join(QLatin1Char('\n')));
        return;
    }
    QDialog box(parent);
    box.setWindowTitle(caption);
    auto *layout = new QVBoxLayout(&box);
    auto *label = new QLabel(intro, &box);
    label->setWordWrap(true);
    layout->addWidget(label);
    // Laid out a batch at a time while the box is already on screen: a list
    // of a hundred thousand lines (a large question file's notes) would
    // otherwise hold the box back for seconds.
    auto *model = new QStringListModel(lines, &box);
    auto *entries = new QListView(&box);
    entries->setWordWrap(true);
    entries->setAlternatingRowColors(true);
    // QStringListModel allows its rows to be edited, so the view has to forbid it.
    entries->setEditTriggers(QAbstractItemView::NoEditTriggers);
    entries->setLayoutMode(QListView::Batched);
    // At this size 100,000 lines take 500 batches, with events handled in between.
    entries->setBatchSize(200);
    entries->setModel(model);
    layout->addWidget(entries);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    layout->addWidget(buttons);
    box.resize(640, 420);
    box.exec();
}

void setTestMode(bool on)
{
    // Switching the mode on or off drops queued replies and recorded boxes alike, so replies have
    // to be queued after this call.
    test() = TestState{};
    test().on = on;
}

void setNextAnswer(Answer answer)
{
    // Calls add up rather than replace one another: Yes and then No answer the next two boxes in
    // that order. Keys wait in the same queue.
    test().replies.enqueue(answer);
}

void setNextKey(Key key)
{
    test().replies.enqueue(key);
}

QList<Shown> takeShown()
{
    // Hands over the records and leaves the list empty, so a box is reported once; queued replies
    // stay.
    return std::exchange(test().shown, {});
}

// Empties the same list as takeShown(), so only one of the two can report a given box.
QStringList takeShownTexts()
{
    QStringList texts;
    for (const Shown &s : takeShown())
        texts.append(s.text);
    return texts;
}

} // namespace MessageBox
