#pragma once

#include <QImage>
#include <QMap>
#include <QString>

// The guide's pictures, by file name: the windows of the three programs as a
// student and a teacher see them, rendered from the real windows over the
// program folder given (its Tests hold Demo.tst, its Picture the demo's
// pictures, its Rezult a class's results). An empty image is a window that
// could not be shown.
QMap<QString, QImage> renderScenes(const QString &programDir);
