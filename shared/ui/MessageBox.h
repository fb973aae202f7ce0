#pragma once

#include <QList>
#include <QString>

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
    bool onScreen = false; // centred on the screen rather than on its window
};

void message(QWidget *parent, const QString &text);
// The same, centred on the screen: the box belongs to no window.
void messageOnScreen(const QString &text);
void error(QWidget *parent, const QString &text);
Answer askYesNo(QWidget *parent, const QString &caption, const QString &text);
Answer askYesNoCancel(QWidget *parent, const QString &caption, const QString &text);
// A message over a scrollable list, one entry a line, with OK. Recorded as a
// Message whose text is the intro and then each line, joined by line breaks.
void list(QWidget *parent, const QString &caption, const QString &intro, const QStringList &lines);

// Test mode: boxes are not shown but recorded; a question takes the next queued
// answer, or No / Cancel when none is queued.
void setTestMode(bool on);
void setNextAnswer(Answer answer);
QList<Shown> takeShown();
QStringList takeShownTexts();

} // namespace MessageBox
