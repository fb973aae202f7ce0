#pragma once

#include <QString>

#include <optional>

namespace journal {

// The percentages from which the school marks 5, 4 and 3 are given; below
// the last, 2. A percentage equal to a threshold earns that mark.
struct Grades {
    double five = 85;
    double four = 70;
    double three = 50;

    int mark(double percent) const;

    // 0 ≤ three ≤ four ≤ five ≤ 100.
    bool isValid() const;

    // "85,70,50"
    QString text() const;

    bool operator==(const Grades &) const = default;
};

// Thresholds as the command line gives them: "85,70,50", the points being
// decimal points. Nothing when they are not three numbers in that order.
std::optional<Grades> parseGrades(const QString &text);

} // namespace journal
