/*
 * Turns a percentage into a mark by three thresholds, and the thresholds into text and back;
 * parseGrades returns only sets that pass isValid.
 */
#include "Grades.h"

#include <QStringList>

#include <cmath>

namespace journal {
namespace {

// A percentage is computed as 100 × right / count; one that equals a threshold
// in exact arithmetic must not miss it by the last bit.
constexpr double Tolerance = 1e-9;

bool reaches(double percent, double threshold)
{
    return percent >= threshold - Tolerance;
}

QString number(double value)
{
    // Up to ten significant digits and no trailing zeros: 85 gives "85", 72.5 gives "72.5".
    return QString::number(value, 'g', 10);
}

} // namespace

int Grades::mark(double percent) const
{
    // From the highest down, so that where two thresholds are equal the better mark is given.
    if (reaches(percent, five))
        return 5;
    if (reaches(percent, four))
        return 4;
    if (reaches(percent, three))
        return 3;
    return 2;
}

bool Grades::isValid() const
{
    for (const double t : {five, four, three}) {
        if (!std::isfinite(t))
            return false;
    }
    return 0 <= three && three <= four && four <= five && five <= 100;
}

QString Grades::text() const
{
    return number(five) + QLatin1Char(',') + number(four) + QLatin1Char(',') + number(three);
}

std::optional<Grades> parseGrades(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    // Empty parts count, so "85,70,50," makes four and is refused.
    if (parts.size() != 3)
        return std::nullopt;
    double values[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        values[i] = parts.at(i).trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
    }
    // Values are taken as five, four, three: "50,70,85" parses but fails isValid, since 85 would
    // be the lowest threshold.
    const Grades grades{values[0], values[1], values[2]};
    if (!grades.isValid())
        return std::nullopt;
    return grades;
}

} // namespace journal
