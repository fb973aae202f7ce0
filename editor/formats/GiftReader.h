#pragma once

#include "Question.h"

// Reads the single-choice questions of a GIFT file. Every other kind of
// question is left out with a note on its line, and so is a question that is
// not written as GIFT wants it or whose text plain text cannot show. The
// set's name is the last level of the file's first $CATEGORY, empty without
// one.
std::unique_ptr<QuestionReader> giftReader(QuestionSet &set, QuestionTaker take);

// The same for a file given as its lines, every question kept in the set.
QuestionSet readGift(const QStringList &lines);
