#pragma once

#include <QDateTime>

// Date-time values in the records count days since 30 December 1899, 00:00,
// local time, as a double; the fraction is the time of day.
double toDateTimeValue(const QDateTime &local);

// A duration of the attempt's clock as such a value: whole days plus the
// fraction, so that 25 hours is 1 + 1/24 and nothing is lost past 24 hours.
double durationValue(qint64 hours, int minutes, int seconds);

// The local date and time of day that a value stands for, rounded to the
// millisecond. They are taken from the whole and fractional parts directly,
// never through a point in time, so no time zone or clock change moves them.
// Both are invalid for a value that is not finite, is negative or lies past
// 31 December 9999.
struct LocalDateTime {
    QDate date;
    QTime time;

    bool isValid() const { return date.isValid(); }
};

LocalDateTime fromDateTimeValue(double value);
