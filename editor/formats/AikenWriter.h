#pragma once

#include "Question.h"

#include <QStringList>

// The lines of an Aiken file for the set: each question's text on one line,
// its variants lettered "A." on, "ANSWER:" with the right one's letter, and a
// blank line. A text of several lines is joined with blanks, with a note.
QStringList aikenLines(QuestionSet &set);
