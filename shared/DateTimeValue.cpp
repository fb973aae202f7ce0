#include "DateTimeValue.h"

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
