#pragma once

#include "Question.h"

#include <QStringList>

// The lines of a GIFT file for the set: its name as $CATEGORY, then each
// question titled "Вопрос N" by its number in the test (or in the file it was
// read from), the right variant after "=", the others after "~". Special
// characters are escaped, a line break is written "\n", and a text that would
// be read as a format marker or as HTML ("<b>", "&amp;"), or a variant that
// would be read as a weight ("%50%"), is marked [plain]. What GIFT cannot hold (blanks at the ends of a
// text, a carriage return alone) is changed with a note. A question with one
// variant is left out with a note: GIFT would read it as a short-answer
// question. starts, when given, receives the line (from 1) where each question
// left in the set begins.
QStringList giftLines(QuestionSet &set, QList<int> *starts = nullptr);
