/*
 * Converts between Qt dates and day-count doubles, working on calendar days and milliseconds of
 * the day separately. For example, 1 January 1900, 18:00 is 2.75.
 */
#include "DateTimeValue.h"

#include <cmath>

double toDateTimeValue(const QDateTime &local)
{
    constexpr double msPerDay = 24.0 * 3600 * 1000;
    const qint64 days = QDate(1899, 12, 30).daysTo(local.date());
    return static_cast<double>(days) + local.time().msecsSinceStartOfDay() / msPerDay;
}

double durationValue(qint64 hours, int minutes, int seconds)
{
    const qint64 total = 3600 * hours + 60 * qint64(minutes) + seconds;
    return static_cast<double>(total) / (24.0 * 3600);
}

LocalDateTime fromDateTimeValue(double value)
{
    constexpr qint64 msPerDay = 24 * 3600 * 1000;
    constexpr double firstDayPast9999 = 2958466; // 1 January 10000
    // This comes before the cast, because converting NaN or an out-of-range double to an integer
    // is undefined.
    if (!std::isfinite(value) || value < 0 || value >= firstDayPast9999)
        return {};
    const double whole = std::floor(value);
    qint64 days = static_cast<qint64>(whole);
    qint64 ms = std::llround((value - whole) * msPerDay);
    if (ms >= msPerDay) { // the last half millisecond of a day rounds into the next
        ++days;
        ms -= msPerDay;
    }
    const QDate date = QDate(1899, 12, 30).addDays(days);
    // Rounding up the last half millisecond of 31 December 9999 reaches year 10000, which the
    // first check cannot see.
    if (date.year() > 9999)
        return {};
    return {date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms))};
}
