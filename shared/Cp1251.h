#pragma once

#include <QByteArray>
#include <QString>

// Every text in the files is single-byte Windows-1251.
namespace Cp1251 {

// A character that has no Windows-1251 byte is stored as "?"; callers that
// take text from a person check it with unrepresentable() first.
QByteArray encode(const QString &text);
QString decode(const QByteArray &bytes);

// The characters of text that have no Windows-1251 byte, each once, in the
// order they first appear: "×√" for "7 × 8 = √3136".
QString unrepresentable(const QString &text);

// Characters as a person reads them in a message: "«×», «√»"; one that
// cannot be seen is named by its code, "U+200B".
QString describe(const QString &characters);

} // namespace Cp1251

// A text box gives "\n" for a line break; the files hold CR LF.
QString toRecordLineBreaks(const QString &text);
QString fromRecordLineBreaks(const QString &text);
