#pragma once

#include "Attempt.h"
#include "TestCatalog.h"

#include <QString>

// The journal's columns as text, the same in the window and in every export.
namespace journal {

QString dateText(const Attempt &a);      // dd.MM.yyyy of DataTest
QString timeText(const Attempt &a);      // HH:mm:ss of DataTest
QString durationText(double vremya);     // H:MM:SS, whole days adding 24 hours each
qint64 durationSeconds(double vremya);   // rounded to the nearest second
QString percentText(double percent);     // two decimals after a comma: "66,67"

// The test the attempt is counted for, empty for none.
QString testText(const Attempt &a, const TestCatalog &catalog);

// What the teacher should know about the row; empty when nothing.
QString noteText(const Attempt &a, const TestCatalog &catalog);

// The same in a few words, for a table's narrow column; empty when nothing.
QString noteBrief(const Attempt &a, const TestCatalog &catalog);

// The names of the tests that fit, in the catalog's order.
QString fittingTestsText(const Attempt &a, const TestCatalog &catalog);

} // namespace journal
