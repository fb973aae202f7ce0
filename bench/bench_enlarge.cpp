// How long enlarging a 24-megapixel photo takes (6000 x 4000, baseline and
// progressive JPEG) on a lab screen: until the window is on screen at its size,
// and until the sharp picture is in it; beside decoding the whole photo; and
// how much memory stays taken once the enlarged window is closed.
//
//   bench_enlarge [repetitions] [screen width x height]     default: 5 1920x1080

#include "BenchPhoto.h"
#include "EnlargedPicture.h"
#include "MessageBox.h"
#include "QuestionPicture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

constexpr double GoalMs = 300;

// The resident memory of this process, in megabytes.
double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * sysconf(_SC_PAGESIZE) / (1024.0 * 1024.0) : 0;
}

// The headless platform with one screen of the size given.
void useScreen(const QTemporaryDir &dir, const QSize &screen)
{
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(QStringLiteral(R"({"screens": [{"name": "lab", "x": 0, "y": 0, "width": %1, "height": %2,)"
                                     R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                          .arg(screen.width())
                          .arg(screen.height())
                          .toUtf8())
               < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(config));
        std::exit(2);
    }
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
}

} // namespace

int main(int argc, char **argv)
{
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QSize screenSize(1920, 1080);
    if (argc > 2 && std::sscanf(argv[2], "%dx%d", &screenSize.rwidth(), &screenSize.rheight()) != 2) {
        std::fprintf(stderr, "usage: bench_enlarge [repetitions] [WIDTHxHEIGHT]\n");
        return 2;
    }
    QTemporaryDir dir;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        useScreen(dir, screenSize);
    QApplication app(argc, argv);
    MessageBox::setTestMode(true);

    QWidget owner;
    owner.resize(1019, 459);
    owner.show();
    const QSize available = owner.screen()->availableGeometry().size();
    const QSize photoSize(6000, 4000);
    std::printf("screen %dx%d, enlarged to %dx%d, median of %d runs\n", available.width(),
                available.height(), enlargedSize(photoSize, available).width(),
                enlargedSize(photoSize, available).height(), runs);

    bool ok = true;
    for (const bool progressive : {false, true}) {
        const char *kind = progressive ? "progressive" : "baseline";
        const QString photo = dir.filePath(QStringLiteral("photo-%1.jpg").arg(QLatin1String(kind)));
        writePhoto(photo, photoSize, progressive);

        const double full = medianMilliseconds(runs, [&] {
            if (QImage(photo, "jpeg").isNull())
                std::exit(2);
        });
        const double before = residentMegabytes();
        std::vector<double> opened, sharp;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer timer;
            timer.start();
            EnlargedPicture *window = EnlargedPicture::openOver(&owner, photo);
            if (!window)
                std::exit(2);
            opened.push_back(millisecondsSince(timer));
            window->finishDecoding();
            sharp.push_back(millisecondsSince(timer));
            if (!window->isDecoded() || window->ImagePicture->pixmap().isNull())
                std::exit(2);
            window->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        const double after = residentMegabytes();

        const double open = median(opened);
        const double decoded = median(sharp);
        const bool fast = open <= GoalMs;
        ok = ok && fast;
        std::printf("%-11s %4.1f MB  full decode %7.1f ms | window open %6.1f ms  %s | sharp picture %7.1f ms "
                    "(%.1f times faster than the full decode)\n",
                    kind, QFileInfo(photo).size() / (1024.0 * 1024.0), full, open,
                    fast ? "OK" : "TOO SLOW (over 300 ms)", decoded, full / decoded);
        std::printf("            resident memory before opening %.1f MB, after closing %.1f MB\n", before, after);
    }
    return ok ? 0 : 1;
}
