// How the checkpoint of an attempt weighs on its clock.
//
//   bench_checkpoint [ticks]
//
// First one checkpoint write, timed alone (the median of 30). Then the clock's
// real 1000 ms timer runs for `ticks` ticks (default 8) three times: without a
// checkpoint (the reference), with a checkpoint handed over at every tick to a
// local folder, and to a folder whose every write takes 200 ms more, as a
// network share may. Reported: the median interval between ticks, the largest
// deviation from 1000 ms, and the median time a tick spends handing the
// checkpoint over. It exits with 1 when the slow folder moves the median
// interval more than 20 ms from the reference's.

#include "AttemptKeeper.h"
#include "HeadlessDisplay.h"
#include "BenchMedian.h"
#include "ProgramDir.h"
#include "RecordFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

namespace {


struct Run {
    double medianInterval;
    double worstDeviation;
    double medianHandOverUs;
};

// The real timer for `ticks` ticks; every tick advances the clock and, with a
// keeper, hands a checkpoint over as a move would.
Run runClock(Attempt &attempt, AttemptKeeper *keeper, int ticks)
{
    std::vector<double> intervals, handOver;
    QElapsedTimer since;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(1000);
    QEventLoop loop;
    int done = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (since.isValid())
            intervals.push_back(since.nsecsElapsed() / 1e6);
        since.restart();
        QElapsedTimer spent;
        spent.start();
        attempt.TimerTestTimer();
        if (keeper)
            keeper->save();
        handOver.push_back(spent.nsecsElapsed() / 1e3);
        if (++done > ticks)
            loop.quit();
    });
    timer.start();
    loop.exec();
    if (keeper)
        keeper->flush();
    double worst = 0;
    for (double i : intervals)
        worst = std::max(worst, std::abs(i - 1000));
    return {median(intervals), worst, median(handOver)};
}

void print(const char *what, const Run &r)
{
    std::printf("%-34s median interval %7.2f ms, worst deviation %6.2f ms, hand-over %8.1f us\n",
                what, r.medianInterval, r.worstDeviation, r.medianHandOverUs);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int ticks = argc > 1 ? std::max(2, std::atoi(argv[1])) : 8;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;
    setProgramDirForTests(dir.path());
    QDir(dir.path()).mkpath(QStringLiteral("Rezult"));
    TTest test = zeroRecord<TTest>();
    test.VsegoVopros = 80;
    test.Kol = 80;
    test.KolMin = 90;
    for (int n = 1; n <= 80; ++n)
        test.vopros(n).PravOtvet = 1;
    const QString testPath = dir.filePath(QStringLiteral("bench.tst"));
    writeTest(testPath, test);

    HeadlessDisplay display;
    Attempt attempt(display, 1);
    if (attempt.loadTest(testPath))
        return 2;
    attempt.begin();
    for (int p = 1; p < 80; ++p)
        attempt.SpeedButtonNextClick(); // every answer filled: the largest checkpoint
    const AttemptKeeper::Student student{QStringLiteral("Иванов"), QStringLiteral("Иван"),
                                         QStringLiteral("Иванович")};

    {
        AttemptKeeper keeper(attempt, student, QStringLiteral("bench.tst"), rezultDir(), {});
        std::vector<double> writes;
        for (int i = 0; i < 30; ++i) {
            const QByteArray bytes = checkpoint::encode(keeper.snapshot());
            QElapsedTimer t;
            t.start();
            replaceFile(keeper.path(), bytes);
            writes.push_back(t.nsecsElapsed() / 1e6);
        }
        std::printf("one checkpoint write, local folder: median %.2f ms (%d bytes)\n",
                    median(writes), int(sizeof(TCheckpoint)));
    }

    const Run reference = runClock(attempt, nullptr, ticks);
    print("clock alone (reference):", reference);
    AttemptKeeper local(attempt, student, QStringLiteral("bench.tst"), rezultDir(), {});
    print("checkpoint every tick, local:", runClock(attempt, &local, ticks));
    std::vector<double> slowWrites;
    AttemptKeeper slow(attempt, student, QStringLiteral("bench.tst"), rezultDir(), {},
                       [&slowWrites](const QString &path, const QByteArray &bytes) {
                           QElapsedTimer t;
                           t.start();
                           std::this_thread::sleep_for(std::chrono::milliseconds(200));
                           replaceFile(path, bytes);
                           slowWrites.push_back(t.nsecsElapsed() / 1e6);
                       });
    const Run slowRun = runClock(attempt, &slow, ticks);
    print("checkpoint every tick, slow folder:", slowRun);
    std::printf("one checkpoint write, slow folder: median %.2f ms\n", median(slowWrites));

    const double moved = std::abs(slowRun.medianInterval - reference.medianInterval);
    std::printf("the slow folder moves the median tick interval by %.2f ms (goal: at most 20 ms)\n", moved);
    return moved <= 20 ? 0 : 1;
}
