#pragma once

#include "Question.h"

#include <QStringList>

// The lines of an Aiken file for the set: each question's text on one line,
// its variants lettered "A." on, "ANSWER:" with the right one's letter, and a
// blank line. A text of several lines is joined with blanks, and blanks at the
// ends of a text go, with a note; a question's text that would be read as a
// variant or an answer line is guarded by a no-break space before it. A
// question with one variant is left out with a note: the format wants two at
// least. starts, when given, receives the line (from 1) where each question
// left in the set begins.
QStringList aikenLines(QuestionSet &set, QList<int> *starts = nullptr);
