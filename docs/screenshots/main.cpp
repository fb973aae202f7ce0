// guide_screenshots_tool DEMO.tst OUTDIR NAME.png...
// Renders the guide's pictures from the programs' real windows, offscreen, in
// a fixed font and size, over program folders of its own: the demo test, its
// pictures, a class's results and the attempts at work. Two renderings of one
// commit give the same bytes. Fails when a picture named cannot be made.

#include "SceneSetup.h"
#include "Scenes.h"

#include <QApplication>
#include <QDir>
#include <QImageWriter>
#include <QTextStream>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", "UTC"); // the times of the attempts at work, whatever the machine's zone
    QApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = QApplication::arguments();
    if (args.size() < 4) {
        err << "Usage: guide_screenshots_tool DEMO.tst OUTDIR NAME.png...\n";
        return 2;
    }
    if (const QString missing = setUpSceneLook(app); !missing.isEmpty()) {
        err << missing << "\n";
        return 1;
    }
    SceneFolders folders;
    if (const QString why = folders.prepare(args.at(1)); !why.isEmpty()) {
        err << why << "\n";
        return 1;
    }

    const QMap<QString, Scene> scenes = renderScenes(folders.student(), SceneFolders::school());
    const QDir out(args.at(2));
    int failed = 0;
    for (const QString &name : args.mid(3)) {
        const QImage image = scenes.value(name).image;
        if (image.isNull()) {
            err << "No window is pictured as " << name << "\n";
            ++failed;
            continue;
        }
        QImageWriter writer(out.filePath(name), "png");
        if (!writer.write(image)) {
            err << out.filePath(name) << ": " << writer.errorString() << "\n";
            ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}
