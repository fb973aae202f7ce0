#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTime>

// Every character that Linux or Windows refuses in a file name (/ \ : * ? " < > |
// and control characters) becomes "-", so a name typed by a student stays one
// file name inside its folder.
QString safeFileNamePart(const QString &text);

// A whole file name by the same rule, and a leading "." becomes "-" too: it
// would hide the file from a teacher who copies the folder.
QString safeFileName(const QString &name);

// The longest file name the file systems take, in bytes as stored on disk.
constexpr int MaxFileNameBytes = 255;
// Room kept for the "_2", "_3", ... that a taken name receives.
constexpr int NumberRoom = 6;

// The parts, shortened by whole characters (always the longest part first),
// until head + the parts joined by "_" + tail takes at most maxBytes on disk.
QStringList fitNameParts(const QString &head, QStringList parts, const QString &tail,
                         int maxBytes = MaxFileNameBytes - NumberRoom);

// Hours, minutes and seconds in the locale's long time format, without the
// time zone that the format carries: "13:05:07" in ru_RU.
QString longTimeText(const QTime &time, const QLocale &locale = QLocale());

// Rezult/<surname>_<time>.tst, the surname being the record's (at most 30 characters).
QString resultsFilePath(const QString &programDir, const QString &fam, const QTime &time,
                        const QLocale &locale = QLocale());

// The picture's path inside the Picture folder, or an empty text when the
// name would lead out of it.
QString picturePath(const QString &pictureDir, const QString &name);
