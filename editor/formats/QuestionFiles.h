#pragma once

#include "Question.h"

#include <QString>

#include <optional>

// The kinds of file the editor reads and writes.
enum class QuestionFormat { Test, Gift, Aiken };

// What a file's extension says by itself: ".tst" a test file, ".gift" GIFT,
// nothing for any other name (".txt" may hold either question format).
std::optional<QuestionFormat> formatOfName(const QString &path);

// "GIFT" or "Aiken"; "файл теста" for a test file.
QString formatName(QuestionFormat format);

// Reads a GIFT or Aiken file and keeps what a test can hold, every note in the
// order of the file's lines. The name is the file's category, or else the
// file's name without its extension. Throws FileError when the file cannot be
// read.
QuestionSet readQuestionFile(const QString &path, QuestionFormat format);

// Writes the set as a GIFT or Aiken file, leaving out or changing with a note
// what the format cannot hold, and noting the questions whose picture is to be
// copied by hand. Writes nothing and returns false when no question is left
// to write. Throws FileError when the file cannot be written.
bool writeQuestionFile(const QString &path, QuestionFormat format, QuestionSet &set);
