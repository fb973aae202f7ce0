#pragma once

#include "Grades.h"
#include "Journal.h"

#include <array>
#include <optional>

namespace journal {

// The percentage each of these counts is the one the mark follows (Score).

// Attempts by percentage in ten bins of 10 %: [0; 10), [10; 20) … [90; 100],
// the last one holding 100 % as well.
std::array<int, 10> percentBins(const Journal &journal, const QList<int> &attempts);

// Attempts by mark: index 0 for the mark 2 up to index 3 for the mark 5.
std::array<int, 4> markCounts(const Journal &journal, const QList<int> &attempts, const Grades &grades);

// The mean percentage of the attempts; nothing for none.
std::optional<double> meanPercent(const Journal &journal, const QList<int> &attempts);

} // namespace journal
