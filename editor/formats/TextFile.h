#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class FileError;

// Reading and writing the plain-text question files.
namespace TextFile {

// A question file larger than this (8 MiB) is surely something else.
constexpr qsizetype MaxBytes = 8 * 1024 * 1024;

// The whole file. Throws FileError when it cannot be read.
QByteArray read(const QString &path);

// Hands over the lines of a text one by one, without their line ends (CR LF,
// LF or CR, whichever a line has); the line end of the last line makes no
// line of its own. The views are into text.
void forEachLine(QStringView text, const std::function<void(QStringView)> &take);

// UTF-8 without a byte order mark, every line ended by CR LF.
QByteArray encode(const QStringList &lines);

// Writes the bytes through a temporary file. Throws FileError.
void write(const QString &path, const QByteArray &bytes);

// The failure in words a teacher reads: "файл не найден".
QString causeText(const FileError &error);

} // namespace TextFile
