#pragma once

#include "Question.h"

// Reads the single-choice questions of a GIFT file, given as its lines. Every
// other kind of question is left out with a note on its line, and so is a
// question that is not written as GIFT wants it. The set's name is the last
// level of the file's first $CATEGORY, empty without one.
QuestionSet readGift(const QStringList &lines);
