#pragma once

#include <QByteArray>
#include <QString>

// Every text in the files is single-byte Windows-1251.
namespace Cp1251 {

// A character that has no Windows-1251 byte is stored as "?".
QByteArray encode(const QString &text);
QString decode(const QByteArray &bytes);

} // namespace Cp1251

// A text box gives "\n" for a line break; the files hold CR LF.
QString toRecordLineBreaks(const QString &text);
QString fromRecordLineBreaks(const QString &text);
