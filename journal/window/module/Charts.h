#pragma once

#include "JournalGraphics.h"

#include <array>

class QChart;

// The journal's charts, each a new chart for a view to own.
namespace Charts {

// Attempts in ten bins of 10 %.
QChart *distribution(const std::array<int, 10> &bins);

// Attempts by mark, 2 to 5.
QChart *marks(const std::array<int, 4> &counts);

// Facility of each question; questions with remarks stand apart in another colour.
QChart *facility(const QList<JournalGraphics::FacilityBar> &bars, const QString &testName);

} // namespace Charts
