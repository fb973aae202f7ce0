/*
 * Boils a list of attempts, given as indexes into journal.attempts, down to figures for display,
 * scoring each attempt against the catalog anew.
 */
#include "Summary.h"

#include "Score.h"

#include <algorithm>

namespace journal {

std::array<int, 10> percentBins(const Journal &journal, const QList<int> &attempts)
{
    std::array<int, 10> bins{};
    for (const int i : attempts) {
        // A 30 % that comes out as 29.999999999999996 still gives bin 3 thanks to the added 1e-9;
        // 100 % gives 10, which the clamp puts into bin 9.
        const double p = scoreOf(journal.attempts.at(i), journal.catalog).percent();
        // Percentages are k × 100 / n; the bin of 30 % must not depend on the last bit.
        const int bin = std::clamp(int((p + 1e-9) / 10), 0, 9);
        ++bins[bin];
    }
    return bins;
}

std::array<int, 4> markCounts(const Journal &journal, const QList<int> &attempts, const Grades &grades)
{
    std::array<int, 4> counts{};
    // The mark less 2 is the index, so marks must stay within 2..5.
    for (const int i : attempts)
        ++counts[grades.mark(scoreOf(journal.attempts.at(i), journal.catalog).percent()) - 2];
    return counts;
}

std::optional<double> meanPercent(const Journal &journal, const QList<int> &attempts)
{
    if (attempts.isEmpty())
        return std::nullopt;
    double sum = 0;
    for (const int i : attempts)
        sum += scoreOf(journal.attempts.at(i), journal.catalog).percent();
    return sum / attempts.size();
}

} // namespace journal
