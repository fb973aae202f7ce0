// The guide's pictures: each shows the window or tab its caption names, and
// two renderings give the same bytes, whatever the clock or the computer's name.

#include "SceneSetup.h"
#include "Scenes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// One use of a picture in the guide. The same file may be used under several captions, and each
// use is checked separately.
struct Picture {
    QString document;
    QString caption;
    QString name;
};

// Every picture of the guide with its caption: "![caption](images/name.png)".
QList<Picture> guidePictures()
{
    // The first group is the caption, the second the file name. Only .png names made of Latin
    // letters, digits, hyphens and underscores match; any other link is passed over silently.
    static const QRegularExpression link(QStringLiteral("!\\[([^\\]]*)\\]\\(images/([A-Za-z0-9_-]+\\.png)\\)"));
    QList<Picture> pictures;
    const QDir guide(QStringLiteral(LAB_GUIDE_SOURCE));
    for (const QString &document : guide.entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name)) {
        QFile file(guide.filePath(document));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch &m : link.globalMatch(text))
            pictures.append({document, m.captured(1), m.captured(2)});
    }
    return pictures;
}

// The names a caption puts in «»: windows' titles and tabs.
QStringList quoted(const QString &caption)
{
    // Stops at the nearest closing mark, so a caption with «A» and «B» gives two names, not one
    // long one.
    static const QRegularExpression name(QStringLiteral("«([^»]+)»"));
    QStringList names;
    for (const QRegularExpressionMatch &m : name.globalMatch(caption))
        names.append(m.captured(1));
    return names;
}

// "«Попытка: …»" names every title that begins so.
bool names(const QString &quotedName, const QString &shown)
{
    if (quotedName.endsWith(QChar(u'…')))
        return shown.startsWith(quotedName.chopped(1));
    return shown == quotedName;
}

// Renders every picture with the tool, as the build does, into folder.
QStringList render(const QString &folder, const QStringList &pictures, const QString &hostName)
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // A leak report at exit would make the tool's exit code nonzero in a sanitizer build, and that
    // would count here as a failed rendering.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    tool.setProcessEnvironment(env);
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The tool takes the test file, the output folder and then the names of the pictures to
    // render.
    const QStringList toolArgs = QStringList{QStringLiteral(LAB_DEMO_TEST), folder} + pictures;
    if (hostName.isEmpty()) {
        tool.start(QStringLiteral(LAB_SCREENSHOTS_TOOL), toolArgs);
    } else {
        // A computer of another name: the tool runs in a namespace of its own.
        tool.start(QStringLiteral("unshare"),
                   QStringList{QStringLiteral("--uts"), QStringLiteral("sh"), QStringLiteral("-c"),
                               QStringLiteral("hostname \"$0\" && exec \"$@\""), hostName,
                               QStringLiteral(LAB_SCREENSHOTS_TOOL)}
                       + toolArgs);
    }
    // Any failure, including ten minutes without an end, gives an empty list. It cannot equal the
    // requested names, which initTestCase made sure are not empty, so the caller's comparison
    // fails.
    if (!tool.waitForFinished(10 * 60 * 1000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return {};
    return QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
}

} // namespace

class TestScenes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void everyPictureShowsWhatItsCaptionNames_data();
    void everyPictureShowsWhatItsCaptionNames();
    void twoRenderingsGiveTheSameBytes();

private:
    // Rendered once in this process and keyed by the picture's file name. The caption test reads
    // the scenes, and the rendering test takes the list of names from the keys.
    QMap<QString, Scene> m_scenes;
};

void TestScenes::initTestCase()
{
    // Returns a description of what is lacking, empty when all is well. It comes before
    // renderScenes so that the scenes are drawn with the look already set.
    const QString missing = setUpSceneLook(*qobject_cast<QApplication *>(QCoreApplication::instance()));
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    SceneFolders folders;
    const QString why = folders.prepare(QStringLiteral(LAB_DEMO_TEST));
    QVERIFY2(why.isEmpty(), qPrintable(why));
    m_scenes = renderScenes(folders.student(), SceneFolders::school());
    QVERIFY(!m_scenes.isEmpty());
}

void TestScenes::everyPictureShowsWhatItsCaptionNames_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("picture");
    const QList<Picture> pictures = guidePictures();
    // Guards against a wrong folder or a pattern that no longer matches, which would leave few or
    // no rows to test.
    QVERIFY(pictures.size() >= 12);
    for (const Picture &p : pictures)
        QTest::addRow("%s %s", qPrintable(p.document), qPrintable(p.name)) << p.caption << p.name;
}

void TestScenes::everyPictureShowsWhatItsCaptionNames()
{
    QFETCH(QString, caption);
    QFETCH(QString, picture);
    QVERIFY2(m_scenes.contains(picture), qPrintable(picture));
    const Scene scene = m_scenes.value(picture);
    QVERIFY(!scene.image.isNull());
    const QString shown = QStringLiteral("the window «%1», the tab «%2»").arg(scene.title, scene.tab);
    const QStringList named = quoted(caption);
    QVERIFY2(!named.isEmpty(), qPrintable(caption + QStringLiteral(": names no window or tab in «»")));
    // Every quoted name has to match the window's title or its tab, so one stale name in a caption
    // is enough to fail.
    for (const QString &name : named)
        QVERIFY2(names(name, scene.title) || names(name, scene.tab), qPrintable(caption + QStringLiteral(" shows ") + shown));
    // The loop above would accept a caption that names only the window. Where the scene has a tab,
    // at least one quoted name must be that tab.
    if (!scene.tab.isEmpty()) {
        QVERIFY2(std::any_of(named.cbegin(), named.cend(), [&](const QString &n) { return names(n, scene.tab); }),
                 qPrintable(caption + QStringLiteral(" shows ") + shown));
    }
}

// The clock goes on between the two renderings (each takes seconds); the
// second, where the test may (as root), runs on a computer of another name.
void TestScenes::twoRenderingsGiveTheSameBytes()
{
    // Map keys come out sorted, as does the folder listing in render, so the lists compare
    // directly and a missing or extra picture shows up.
    const QStringList pictures = m_scenes.keys();
    QTemporaryDir first;
    QTemporaryDir second;
    QVERIFY(first.isValid() && second.isValid());
    QCOMPARE(render(first.path(), pictures, QString()), pictures);
    // Setting up the namespace takes root's rights. For other users the name stays empty, and
    // render starts the tool directly.
    const QString otherComputer = ::geteuid() == 0 ? QStringLiteral("another-computer") : QString();
    QCOMPARE(render(second.path(), pictures, otherComputer), pictures);
    for (const QString &name : pictures) {
        QFile a(QDir(first.path()).filePath(name));
        QFile b(QDir(second.path()).filePath(name));
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QVERIFY2(a.readAll() == b.readAll(), qPrintable(name + QStringLiteral(" differs between two renderings")));
    }
}

QTEST_MAIN(TestScenes)
#include "tst_scenes.moc"
