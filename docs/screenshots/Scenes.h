#pragma once

#include <QImage>
#include <QMap>
#include <QString>

// One picture of the guide and what it shows: the window's title and, for a
// window of tabs, the tab in front (without the count after its name).
struct Scene {
    QImage image;
    QString title;
    QString tab;
};

// The guide's pictures, by file name: the windows of the three programs as a
// student and a teacher see them, rendered from the real windows. The
// student's and the editor's over studentFolder (its Tests hold Demo.tst, its
// Picture the demo's pictures), the journal's over schoolFolder (a class's
// results besides). An empty image is a window that could not be shown.
QMap<QString, Scene> renderScenes(const QString &studentFolder, const QString &schoolFolder);
