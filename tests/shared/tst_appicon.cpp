// Each program's windows carry the launcher's icon: every size the desktop
// asks for is compiled in, drawn (not blank), and the three differ.
#include "AppIcon.h"

#include <QImage>
#include <QTest>

using AppIcon::Program;

class TestAppIcon : public QObject {
    Q_OBJECT
private slots:
    void everySizeIsDrawn_data();
    void everySizeIsDrawn();
    void theProgramsDiffer();
};

void TestAppIcon::everySizeIsDrawn_data()
{
    QTest::addColumn<Program>("program");
    QTest::newRow("runner") << Program::Runner;
    QTest::newRow("editor") << Program::Editor;
    QTest::newRow("journal") << Program::Journal;
}

void TestAppIcon::everySizeIsDrawn()
{
    QFETCH(Program, program);
    const QIcon icon = AppIcon::icon(program);
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QVERIFY2(icon.availableSizes().contains(QSize(size, size)), qPrintable(QString::number(size)));
        const QImage image = icon.pixmap(size, size).toImage();
        QCOMPARE(image.size(), QSize(size, size));
        // The tile fills the middle; the corners are rounded off.
        QCOMPARE(qAlpha(image.pixel(size / 2, size / 2)), 255);
        QVERIFY(qAlpha(image.pixel(0, 0)) < 128);
    }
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
