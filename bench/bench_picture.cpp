// How long presenting a position takes when its picture is a 6000 × 4000 JPEG,
// beside decoding the whole photo and scaling it afterwards.
//
//   bench_picture [repetitions]

#include "FileDialog.h"
#include "MessageBox.h"
#include "ProgramDir.h"
#include "QuestionPicture.h"
#include "RecordFile.h"
#include "RegimTesta.h"
#include "Ticker.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>

namespace {

void writePhoto(const QString &path)
{
    QImage photo(6000, 4000, QImage::Format_RGB32);
    QPainter p(&photo);
    QLinearGradient sky(0, 0, 6000, 4000);
    sky.setColorAt(0, QColor(30, 90, 200));
    sky.setColorAt(1, QColor(250, 200, 80));
    p.fillRect(photo.rect(), sky);
    p.setPen(QPen(Qt::darkGreen, 9));
    for (int i = 0; i < 400; ++i) // enough detail that the photo does not compress to nothing
        p.drawEllipse(QPoint((i * 937) % 6000, (i * 613) % 4000), 40 + i % 200, 30 + i % 150);
    p.end();
    QImageWriter writer(path, "jpeg");
    writer.setQuality(90);
    if (!writer.write(photo)) {
        std::fprintf(stderr, "cannot write the photo: %s\n", qPrintable(writer.errorString()));
        std::exit(2);
    }
}

template <typename F>
double millisecondsPerRun(int runs, F &&run)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < runs; ++i)
        run();
    return timer.nsecsElapsed() / 1e6 / runs;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    QTemporaryDir dir;
    for (const char *sub : {"Tests", "Picture", "Rezult"})
        QDir(dir.path()).mkpath(QLatin1String(sub));
    setProgramDirForTests(dir.path());
    MessageBox::setTestMode(true);
    FileDialog::setTestMode(true);
    Ticker::setManualForTests(true);

    const QString photo = dir.filePath(QStringLiteral("Picture/photo.jpg"));
    std::printf("Writing a 6000 x 4000 JPEG...\n");
    writePhoto(photo);

    TTest test = zeroRecord<TTest>();
    test.Kol = test.VsegoVopros = 1;
    test.KolMin = 10;
    test.vopros(1).Vopros.assign(QStringLiteral("photo.jpg"));
    test.vopros(1).PravOtvet = 1;
    const QString testPath = dir.filePath(QStringLiteral("Tests/photo.tst"));
    writeTest(testPath, test);

    TFormRegimTesta window({testPath, QStringLiteral("Ф"), QStringLiteral("И"), QStringLiteral("О")},
                           nullptr);
    window.show();
    if (!MessageBox::takeShown().isEmpty()) {
        std::fprintf(stderr, "the test did not start\n");
        return 2;
    }

    const double present = millisecondsPerRun(runs, [&] { window.attempt().VyvodVopros(); });
    const QSize shown = fittedSize(QSize(6000, 4000));
    const double fullThenScale = millisecondsPerRun(runs, [&] {
        const QImage full(photo, "jpeg");
        const QImage scaled = full.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (scaled.isNull())
            std::exit(2);
    });

    const double ratio = fullThenScale / present;
    std::printf("present the position (decode at %dx%d): %8.1f ms\n", shown.width(),
                shown.height(), present);
    std::printf("full decode, then scale:                 %8.1f ms\n", fullThenScale);
    std::printf("the scaled path is %.1f times faster: %s\n", ratio,
                ratio >= 4 ? "OK (at least 4)" : "TOO SLOW (under 4)");
    return ratio >= 4 ? 0 : 1;
}
