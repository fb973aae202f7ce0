#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

// JPEG pictures read with libjpeg. Every file is taken as possibly hostile: a
// truncated or corrupt file, or one whose size would take absurd memory, is
// refused with why (in Russian), never shown in part; a whole picture that
// only lacks its end marker is shown.

// The picture's size as it is shown, turned as the camera says (EXIF), read
// from its header alone; an empty size and why when it cannot be read.
QSize jpegUprightSize(const QString &path, QString *why);

// Decodes the picture straight to the size shownFor gives for its upright
// size, turned as the camera says, holding only the result and a few rows; a
// null image and why on failure.
QImage decodeJpeg(const QString &path, QString *why,
                  const std::function<QSize(const QSize &upright)> &shownFor);
