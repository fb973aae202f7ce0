#pragma once

#include "Question.h"
#include "Records.h"

// Between a test record and a list of questions.

// Takes questions into the set one by one as a test can hold them, and leaves
// out with a note each one it cannot: one with a character that Windows-1251
// lacks, one with a text longer than 255 bytes once its line breaks are CR
// LF, and every question after the 80th. A reader hands its questions here
// as it reads them, so that a large file's questions never stand in memory.
class TestFit {
public:
    explicit TestFit(QuestionSet &set) : m_set(set) {}
    void take(Question &&q);
    QuestionTaker taker() { return [this](Question &&q) { take(std::move(q)); }; }

private:
    QuestionSet &m_set;
};

// The test's questions 1..count (at most 80), named by their numbers, with the
// test's name. Empty variants drop out and the right one's number follows; a
// question without text, without a variant or without a right one that has
// text is left out with a note.
QuestionSet questionsOfTest(const TTest &test, int count);

// Questions 1..n of the record become the list's, unused variants empty;
// VsegoVopros becomes n. Nothing else of the record changes.
void putIntoTest(TTest &test, const QList<Question> &questions);
