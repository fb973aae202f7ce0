// How long enlarging a 24-megapixel photo takes (6000 x 4000, baseline and
// progressive JPEG) on a lab screen: until the window is on screen at its size,
// and until the sharp picture is in it; beside decoding the whole photo; and
// how much memory stays taken once the enlarged window is closed: before the
// first opening, after the first closing and after the twentieth.
//
//   bench_enlarge [repetitions] [screen width x height]     default: 5 1920x1080

#include "BenchPhoto.h"
#include "EnlargedPicture.h"
#include "FreedMemory.h"
#include "MessageBox.h"
#include "QuestionPicture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>


namespace {

constexpr double GoalMs = 300;
// The window is opened at least this many times (the timed repetitions first).
constexpr int Openings = 20;
// Once the window is closed, the memory that is no file's (the heap, thread
// stacks) is back where it was before the first opening, and from the first
// closing on the resident memory grows no more, to within this many megabytes
// (a tenth of the enlarged picture). The first opening reads code in from
// the libraries, which stays resident.
constexpr double SlackMb = 0.5;

// The resident memory of this process in megabytes, all of it and the part
// that is no file's (the heap, thread stacks), from /proc/self/status.
struct Resident {
    double all = 0;
    double anonymous = 0;
};

Resident resident()
{
    Resident r;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return r;
    for (const QByteArray &line : status.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 2)
            continue;
        if (fields[0] == "VmRSS:")
            r.all = fields[1].toDouble() / 1024;
        else if (fields[0] == "RssAnon:")
            r.anonymous = fields[1].toDouble() / 1024;
    }
    return r;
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
    // As the runner and Itogi do.
    returnBigBlocksWhenFreed();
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
        // The least libjpeg decodes: an eighth of the width and height. A
        // progressive photo's scans are all read whatever the size.
        const double eighth = medianMilliseconds(runs, [&] {
            QImageReader reader(photo, "jpeg");
            reader.setScaledSize(photoSize / 8);
            if (reader.read().isNull())
                std::exit(2);
        });
        const Resident before = resident();
        Resident afterFirst;
        std::vector<double> opened, sharp;
        const int openings = std::max(runs, Openings);
        for (int i = 0; i < openings; ++i) {
            QElapsedTimer timer;
            timer.start();
            EnlargedPicture *window = EnlargedPicture::openOver(&owner, photo);
            if (!window)
                std::exit(2);
            const double open = millisecondsSince(timer);
            window->finishDecoding();
            if (i < runs) {
                opened.push_back(open);
                sharp.push_back(millisecondsSince(timer));
            }
            if (!window->isDecoded() || window->ImagePicture->pixmap().isNull())
                std::exit(2);
            window->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (i == 0)
                afterFirst = resident();
        }
        const Resident afterLast = resident();

        const double open = median(opened);
        const double decoded = median(sharp);
        const bool fast = open <= GoalMs;
        const bool returned = afterLast.anonymous - before.anonymous <= SlackMb
            && afterLast.all - afterFirst.all <= SlackMb;
        ok = ok && fast && returned;
        std::printf("%-11s %4.1f MB  full decode %7.1f ms | window open %6.1f ms  %s | sharp picture %7.1f ms "
                    "(%.1f times faster than the full decode)\n",
                    kind, QFileInfo(photo).size() / (1024.0 * 1024.0), full, open,
                    fast ? "OK" : "TOO SLOW (over 300 ms)", decoded, full / decoded);
        std::printf("            decode at an eighth (%dx%d) %.1f ms\n", photoSize.width() / 8,
                    photoSize.height() / 8, eighth);
        std::printf("            resident memory (not a file's): before the first opening %.1f MB (%.1f), "
                    "after the first closing %.1f MB (%.1f), after the %dth %.1f MB (%.1f)  %s (goal: "
                    "back to before the opening, to within %.1f MB)\n",
                    before.all, before.anonymous, afterFirst.all, afterFirst.anonymous, openings, afterLast.all,
                    afterLast.anonymous,
                    returned ? "OK" : "KEPT", SlackMb);
    }
    return ok ? 0 : 1;
}
