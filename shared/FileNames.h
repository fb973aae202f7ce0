#pragma once

#include <QLocale>
#include <QString>
#include <QTime>

// Every character that Linux or Windows refuses in a file name (/ \ : * ? " < > |
// and control characters) becomes "-", so a name typed by a student stays one
// file name inside its folder.
QString safeFileNamePart(const QString &text);

// Hours, minutes and seconds in the locale's long time format, without the
// time zone that the format carries: "13:05:07" in ru_RU.
QString longTimeText(const QTime &time, const QLocale &locale = QLocale());

// Rezult/<surname>_<time>.tst, the surname being the record's (at most 30 characters).
QString resultsFilePath(const QString &programDir, const QString &fam, const QTime &time,
                        const QLocale &locale = QLocale());
