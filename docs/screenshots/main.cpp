// guide_screenshots_tool DEMO.tst OUTDIR NAME.png...
// Renders the guide's pictures from the programs' real windows, offscreen, in
// a fixed font and size, over a program folder of its own: the demo test, its
// pictures and a class's results. Fails when a picture named cannot be made.

#include "ClassResults.h"
#include "FileDialog.h"
#include "JournalSettings.h"
#include "Look.h"
#include "MessageBox.h"
#include "ProgramDir.h"
#include "RecordFile.h"
#include "Scenes.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImageWriter>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// Fixed typefaces, whatever else the machine has, so that the pictures come
// out the same on every build machine: the windows' own face as the programs
// substitute it first, and the desktop's usual face for everything else.
const QString WindowsFace = QStringLiteral("Liberation Sans");
const QString DesktopFace = QStringLiteral("DejaVu Sans");

bool copyDemo(const QString &demoTest, const QString &programDir, QTextStream &err)
{
    const QDir dir(programDir);
    for (const char *sub : {"Tests", "Picture", "Rezult"})
        dir.mkpath(QLatin1String(sub));
    if (!QFile::copy(demoTest, dir.filePath(QStringLiteral("Tests/Demo.tst")))) {
        err << "Cannot copy " << demoTest << "\n";
        return false;
    }
    const QDir pictures(QFileInfo(demoTest).dir().filePath(QStringLiteral("../Picture")));
    for (const QString &name : pictures.entryList({QStringLiteral("*.jpg")}, QDir::Files))
        QFile::copy(pictures.filePath(name), dir.filePath(QStringLiteral("Picture/") + name));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = QApplication::arguments();
    if (args.size() < 4) {
        err << "Usage: guide_screenshots_tool DEMO.tst OUTDIR NAME.png...\n";
        return 2;
    }
    Look::setUpApplication(app);
    for (const QString &face : {WindowsFace, DesktopFace}) {
        if (!QFontDatabase::families().contains(face)) {
            err << "The font " << face << " is missing (Debian packages fonts-liberation2, fonts-dejavu-core).\n";
            return 1;
        }
    }
    QFont::removeSubstitutions(QStringLiteral("MS Sans Serif"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), WindowsFace);
    QApplication::setFont(QFont(DesktopFace, 9));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    MessageBox::setTestMode(true);
    FileDialog::setTestMode(true);

    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/testirovanie-XXXXXX"));
    if (!folder.isValid() || !copyDemo(args.at(1), folder.path(), err))
        return 1;
    setProgramDirForTests(folder.path());
    journal::JournalSettings::setFileForTests(folder.filePath(QStringLiteral("Itogi.ini")));
    TTest demo = zeroRecord<TTest>();
    try {
        readTest(args.at(1), demo);
        writeClassResults(folder.path(), demo);
        // A copy cut short on its way from another computer, for the skipped files.
        writeNewFile(folder.filePath(QStringLiteral("Rezult/Морозов_09-58-03.tst")), QByteArray(512, '\0'));
    } catch (const FileError &e) {
        err << e.path() << ": " << e.boxText() << "\n";
        return 1;
    }

    const QMap<QString, QImage> scenes = renderScenes(folder.path());
    const QDir out(args.at(2));
    int failed = 0;
    for (const QString &name : args.mid(3)) {
        const QImage image = scenes.value(name);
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
