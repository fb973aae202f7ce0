#pragma once

#include <QStringList>

class QWidget;

// What a screen reader is to say at a moment of the program's own (a warning,
// a question that arrives). The toolkit here has no announcement of its own:
// the text becomes, for the moment, the description of the control that has
// the focus, and the change is raised, which screen readers speak. The
// control gets its own description back when the focus leaves it.
namespace Speech {

void say(QWidget *window, const QString &text);
// The description of widget set anew and its change raised even when the text
// is the same, so that it is spoken again.
void describe(QWidget *widget, const QString &description);
// The same for the accessible name.
void name(QWidget *widget, const QString &name);

// Test mode: what was said is kept until taken.
void setTestMode(bool on);
QStringList takeSaid();

} // namespace Speech
