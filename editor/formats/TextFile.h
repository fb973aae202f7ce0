#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class FileError;

// Reading and writing the plain-text question files.
namespace TextFile {

// A question file larger than this (8 MiB) is surely something else.
constexpr qsizetype MaxBytes = 8 * 1024 * 1024;

// The whole file. Throws FileError when it cannot be read.
QByteArray read(const QString &path);

struct Decoded {
    QStringList lines;        // without their line ends, whichever a line had
    bool assumed1251 = false; // not valid UTF-8, so read as Windows-1251
};

// UTF-8 with or without a byte order mark (UTF-16 with one), otherwise
// Windows-1251: a file that is not valid UTF-8 is hardly ever meant as it.
Decoded decode(const QByteArray &bytes);

// UTF-8 without a byte order mark, every line ended by CR LF.
QByteArray encode(const QStringList &lines);

// Writes the bytes through a temporary file. Throws FileError.
void write(const QString &path, const QByteArray &bytes);

// The failure in words a teacher reads: "файл не найден".
QString causeText(const FileError &error);

} // namespace TextFile
