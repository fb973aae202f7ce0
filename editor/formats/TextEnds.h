#pragma once

#include <QString>

// The blanks that the learning platforms take off the ends of a line or a
// text: space, tab, line ends, vertical tab, form feed and NUL. A no-break
// space is no blank to them, so it stays (QString::trimmed would take it).
bool isBlank(QChar c);
QString trimBlanks(const QString &text);
QStringView trimBlanks(QStringView text);
