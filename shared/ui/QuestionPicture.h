#pragma once

#include "FileNames.h"

#include <QImage>
#include <QSize>
#include <QString>

// The area a question's picture is drawn into.
constexpr QSize PictureArea(257, 217);

// An enlarged picture fills at most this share of the screen's free area, and
// grows to at most this many times its own size: a small picture blown up
// further only shows its pixels.
constexpr int EnlargedScreenPercent = 90;
constexpr int EnlargedMaxScale = 2;

// The largest size that fits the area with the picture's proportions, up or
// down, cut to whole pixels.
QSize fittedSize(const QSize &picture, const QSize &area = PictureArea);

// The size a picture is enlarged to on a screen whose free area is available;
// never below its size in the question area.
QSize enlargedSize(const QSize &picture, const QSize &available);

// The picture's size as it is shown, turned as the camera says, read from its
// header alone. Empty, with why set, when the file is no JPEG picture.
QSize uprightPictureSize(const QString &path, QString *why);

// Decodes a JPEG straight to the size it is shown at, turned as the camera
// says. On failure returns a null image and sets why (in Russian).
QImage loadQuestionPicture(const QString &path, QString *why, const QSize &area = PictureArea);

// The same, at the enlarged size for a screen whose free area is available.
QImage loadEnlargedPicture(const QString &path, QString *why, const QSize &available);
