#pragma once

#include "Question.h"

// Reads the questions of an Aiken file, given as its lines: the question's
// text, its variants "A." or "A)" and so on, then "ANSWER: B". A question that
// does not fit a test is left out with a note on its first line. The set has
// no name: the format has no place for one.
QuestionSet readAiken(const QStringList &lines);
