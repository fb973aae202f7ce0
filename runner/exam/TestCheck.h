#pragma once

#include "Records.h"

#include <QString>

// Whether a file the keeper is asked to serve is a test at all: the keeper
// can read files the student cannot, so it serves nothing that is not one
// (a question file or a results file saved among the tests would otherwise be
// shown, and its bytes read as right answers).
namespace testcheck {

// A test file's name: ends in ".tst".
bool hasTestName(const QString &fileName);

// The first value of the record that no test holds, in Russian; empty when
// every field is in range: the counts, the name's length, the right answer of
// every question entered (1..4), and the right answer of every slot after
// them (0 for a slot never used, or 1..4 for one typed in earlier).
QString problem(const TTest &test);

// What the student is told: the file is no test.
QString refusal(const QString &fileName, const QString &problem);

} // namespace testcheck
