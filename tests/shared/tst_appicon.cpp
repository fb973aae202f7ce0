// Each program's windows carry the launcher's icon: the one size the window
// manager scales from is compiled in (and nothing else, which the window
// system would be handed too), drawn (not blank), and the three differ.
#include "AppIcon.h"

#include <QImage>
#include <QTest>

using AppIcon::Program;

class TestAppIcon : public QObject {
    Q_OBJECT
private slots:
    void windowSizeIsDrawn_data();
    void windowSizeIsDrawn();
    void theProgramsDiffer();
};

void TestAppIcon::windowSizeIsDrawn_data()
{
    QTest::addColumn<Program>("program");
    QTest::newRow("runner") << Program::Runner;
    QTest::newRow("editor") << Program::Editor;
    QTest::newRow("journal") << Program::Journal;
}

void TestAppIcon::windowSizeIsDrawn()
{
    QFETCH(Program, program);
    const QIcon icon = AppIcon::icon(program);
    const int size = AppIcon::WindowIconSize;
    QCOMPARE(icon.availableSizes(), QList<QSize>{QSize(size, size)});
    const QImage image = icon.pixmap(size, size).toImage();
    QCOMPARE(image.size(), QSize(size, size));
    // The tile fills the middle; the corners are rounded off.
    QCOMPARE(qAlpha(image.pixel(size / 2, size / 2)), 255);
    QVERIFY(qAlpha(image.pixel(0, 0)) < 128);
}

void TestAppIcon::theProgramsDiffer()
{
    const auto image = [](Program p) { return AppIcon::icon(p).pixmap(32, 32).toImage(); };
    QVERIFY(image(Program::Runner) != image(Program::Editor));
    QVERIFY(image(Program::Editor) != image(Program::Journal));
    QVERIFY(image(Program::Runner) != image(Program::Journal));
}

QTEST_MAIN(TestAppIcon)
#include "tst_appicon.moc"
