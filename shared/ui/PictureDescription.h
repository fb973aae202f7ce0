#pragma once

#include <QString>

// A picture's words for a student who cannot see it: the UTF-8 text file
// beside the picture, named as the picture with ".txt" added
// ("Picture/kartina.jpg.txt" for "Picture/kartina.jpg").
namespace PictureDescription {

// The longest description read, in bytes; the rest of a bigger file is left.
constexpr qint64 MaxBytes = 16 * 1024;

QString pathFor(const QString &picturePath);
// The description on one line, blanks and line breaks run together; empty
// when the picture has none or it cannot be read.
QString read(const QString &picturePath);
// What is said in its place when the picture has none.
QString missing();

} // namespace PictureDescription
