#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// The area a question's picture is drawn into.
constexpr QSize PictureArea(257, 217);

// The picture's path inside the Picture folder, or an empty text when the
// name would lead out of it.
QString picturePath(const QString &pictureDir, const QString &name);

// The largest size that fits the area with the picture's proportions, up or
// down, cut to whole pixels.
QSize fittedSize(const QSize &picture, const QSize &area = PictureArea);

// Decodes a JPEG straight to the size it is shown at, turned as the camera
// says. On failure returns a null image and sets why (in Russian).
QImage loadQuestionPicture(const QString &path, QString *why, const QSize &area = PictureArea);
