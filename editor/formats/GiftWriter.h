#pragma once

#include "Question.h"

#include <QStringList>

// The lines of a GIFT file for the set: its name as $CATEGORY, then each
// question titled "Вопрос N" by its number in the test (or in the file it was
// read from), the right variant after "=", the
// others after "~". Special characters are escaped, a line break is written
// "\n". A question with one variant is left out with a note: GIFT would read
// it as a short-answer question.
QStringList giftLines(QuestionSet &set);
