#pragma once

#include <QList>
#include <QString>

#include <memory>

class QMessageBox;
class QWidget;

// Every modal message box of the programs goes through here, so that tests can
// answer a box in advance and read what was shown instead of clicking.
namespace MessageBox {

enum class Answer { Ok, Yes, No, Cancel };
enum class Kind {
    Message,  // a problem the user can fix: OK, the program's title as caption
    Error,    // a failure: the error's text, error icon, OK
    YesNo,    // a question with Yes and No, warning icon
    YesNoCancel
};

struct Shown {
    Kind kind;
    QString caption;
    QString text;
    bool onScreen = false;     // centred on the screen rather than on its window
    Answer onEnter = Answer::Ok; // the default button, which Enter presses
};

// The keys that answer a box without a click.
enum class Key {
    Enter, // the default button
    Escape // No, or Cancel where the box has it
};

void message(QWidget *parent, const QString &text);
// The same, centred on the screen: the box belongs to no window.
void messageOnScreen(const QString &text);
void error(QWidget *parent, const QString &text);
// A question; onEnter is its default button. Where one answer loses what the
// user has, the default is the other: Enter is pressed by reflex.
Answer askYesNo(QWidget *parent, const QString &caption, const QString &text, Answer onEnter);
Answer askYesNoCancel(QWidget *parent, const QString &caption, const QString &text,
                      Answer onEnter);
// The box such a question shows, not yet shown, with its buttons, its default
// and its Escape button set: for a test of the keys on the real box.
std::unique_ptr<QMessageBox> questionBox(QWidget *parent, Kind kind, const QString &caption,
                                         const QString &text, Answer onEnter);
// The answer of a box once a button of it has been pressed.
Answer answerOf(const QMessageBox &box);
// A message over a scrollable list, one entry a line, with OK. Recorded as a
// Message whose text is the intro and then each line, joined by line breaks.
void list(QWidget *parent, const QString &caption, const QString &intro, const QStringList &lines);

// Test mode: boxes are not shown but recorded; a question takes the next queued
// answer (or the answer of the key queued), or No / Cancel when none is queued.
void setTestMode(bool on);
void setNextAnswer(Answer answer);
void setNextKey(Key key);
QList<Shown> takeShown();
QStringList takeShownTexts();

} // namespace MessageBox
