#pragma once

#include "Question.h"

// Reads the questions of an Aiken file: the question's text on the lines
// directly above its variants, the variants "A." or "A)" and so on in the
// order of the letters, then "ANSWER: B". A line is a variant only in the
// block that the ANSWER line closes, from the last line lettered A down: a
// question may begin "E. coli" or "J. S. Bach". A question that does not fit
// a test is left out with a note on its first line, and a text that belongs
// to no question is noted as a description. The set has no name: the format
// has no place for one.
std::unique_ptr<QuestionReader> aikenReader(QuestionSet &set, QuestionTaker take);

// The same for a file given as its lines, every question kept in the set.
QuestionSet readAiken(const QStringList &lines);

// True when a line of question text would not be read back as text: it looks
// like a variant or an answer line, or it begins with the no-break space that
// guards such a line. The writer puts a no-break space before such a line and
// the reader takes it off again; the platforms keep it, and it is not seen.
bool aikenLineNeedsGuard(const QString &line);
