#include "SceneSetup.h"

#include "ClassResults.h"
#include "FileDialog.h"
#include "GraphicsModule.h"
#include "InProgressPanel.h"
#include "JournalSettings.h"
#include "Look.h"
#include "MessageBox.h"
#include "RecordFile.h"
#include "Ticker.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QStyleFactory>

namespace {

// Fixed typefaces, whatever else the machine has: the windows' own face as
// the programs substitute it first, and the desktop's usual face for the rest.
const QString WindowsFace = QStringLiteral("Liberation Sans");
const QString DesktopFace = QStringLiteral("DejaVu Sans");

// /tmp rather than the user's temporary folder: the path is in the pictures.
const QString SchoolFolder = QStringLiteral("/tmp/testirovanie");

QString copyDemo(const QString &demoTest, const QString &programDir)
{
    const QDir dir(programDir);
    for (const char *sub : {"Tests", "Picture", "Rezult"})
        dir.mkpath(QLatin1String(sub));
    if (!QFile::copy(demoTest, dir.filePath(QStringLiteral("Tests/Demo.tst"))))
        return QStringLiteral("Cannot copy %1 into %2").arg(demoTest, programDir);
    const QDir pictures(QFileInfo(demoTest).dir().filePath(QStringLiteral("../Picture")));
    for (const QString &name : pictures.entryList({QStringLiteral("*.jpg")}, QDir::Files))
        QFile::copy(pictures.filePath(name), dir.filePath(QStringLiteral("Picture/") + name));
    return QString();
}

} // namespace

QDateTime sceneMoment()
{
    return QDateTime(QDate(2026, 3, 5), QTime(10, 6));
}

QString setUpSceneLook(QApplication &app)
{
    Look::setUpApplication(app);
    for (const QString &face : {WindowsFace, DesktopFace}) {
        if (!QFontDatabase::families().contains(face))
            return QStringLiteral("The font %1 is missing (Debian packages fonts-liberation2, fonts-dejavu-core).")
                .arg(face);
    }
    QFont::removeSubstitutions(QStringLiteral("MS Sans Serif"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), WindowsFace);
    QApplication::setFont(QFont(DesktopFace, 9));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    MessageBox::setTestMode(true);
    FileDialog::setTestMode(true);
    // The journal's charts come from the build's program folder, not from beside this tool.
    GraphicsModule::setPath(QStringLiteral(LAB_GRAPHICS_MODULE));
    // Nothing runs by the clock: the journal's look at the attempts at work
    // is the one its folders ask for, at the scenes' moment.
    Ticker::setManualForTests(true);
    InProgressPanel::setNowForTests(sceneMoment().toUTC());
    return QString();
}

SceneFolders::SceneFolders()
    : m_student(QDir::tempPath() + QStringLiteral("/testirovanie-XXXXXX")),
      m_lock(SchoolFolder + QStringLiteral(".lock"))
{
}

SceneFolders::~SceneFolders()
{
    if (m_taken) {
        journal::JournalSettings::setFileForTests(QString());
        QDir(SchoolFolder).removeRecursively();
        m_lock.unlock();
    }
}

QString SceneFolders::school()
{
    return SchoolFolder;
}

QString SceneFolders::prepare(const QString &demoTest)
{
    if (!m_student.isValid())
        return QStringLiteral("Cannot make a temporary folder: %1").arg(m_student.errorString());
    // Held as long as a rendering lives, however slow; the lock of one that
    // was killed (its process gone) goes to the next.
    m_lock.setStaleLockTime(0);
    if (!m_lock.tryLock(10 * 60 * 1000))
        return QStringLiteral("%1 stays locked by another rendering").arg(m_lock.fileName());
    m_taken = true;
    QDir school(SchoolFolder);
    if (school.exists() && !school.removeRecursively())
        return QStringLiteral("Cannot empty %1, left by an earlier rendering").arg(SchoolFolder);
    if (!QDir().mkpath(SchoolFolder))
        return QStringLiteral("Cannot make %1").arg(SchoolFolder);
    for (const QString &folder : {student(), school.path()}) {
        if (const QString why = copyDemo(demoTest, folder); !why.isEmpty())
            return why;
    }
    journal::JournalSettings::setFileForTests(school.filePath(QStringLiteral("Itogi.ini")));
    try {
        TTest demo = zeroRecord<TTest>();
        readTest(demoTest, demo);
        writeClassResults(school.path(), demo);
        writeClassAtWork(school.path(), demo, sceneMoment());
        // A copy cut short on its way from another computer, for the skipped files.
        writeNewFile(school.filePath(QStringLiteral("Rezult/Морозов_09-58-03.tst")), QByteArray(512, '\0'));
    } catch (const FileError &e) {
        return e.path() + QStringLiteral(": ") + e.boxText();
    }
    return QString();
}
