// How long the journal takes to read and match results, beside a bare
// open/read/close loop over the same files in the same run.
//
//   bench_journal [repetitions]
//       10,000 results, their text reports and 20 tests read in this
//       process. Goal: at most 1.5 times the loop.
//   bench_journal --school ITOGI [repetitions]
//       100,000 results in 100 subfolders and their text reports, read and
//       written to CSV by the program ITOGI (`Itogi --csv`) under
//       /usr/bin/time. Goals: at most 2.5 times the loop, at most 100 MB of
//       memory at the peak.
//   bench_journal --make DIR
//       Only writes those 100,000 results, their reports and their tests into DIR.
//
// Everything is timed on a warm file cache (one untimed pass first); the
// median of the repetitions counts, and both sides are measured in the same
// run, so that a machine busy with other work slows both alike.

#include "BenchResults.h"
#include "BenchMedian.h"
#include "FileList.h"
#include "Loader.h"
#include "Records.h"
#include "ReportFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int ResultCount = 10000;
constexpr int SchoolResults = 100000;
constexpr int SchoolFolders = 100;
constexpr double Goal = 1.5;
constexpr double SchoolGoal = 2.5;
constexpr double SchoolMegabytes = 100;
// Opens, reads and closes every file, doing nothing with the bytes.
qint64 bareLoop(const std::vector<QByteArray> &paths)
{
    static char buffer[sizeof(TTest)];
    qint64 bytes = 0;
    for (const QByteArray &p : paths) {
        const int fd = ::open(p.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        ::close(fd);
        bytes += n > 0 ? n : 0;
    }
    return bytes;
}

template <typename F>
std::vector<double> milliseconds(int runs, F &&run)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    return times;
}

void printRuns(const char *what, const std::vector<double> &times)
{
    std::printf("%-28s median %8.1f ms  (runs:", what, median(times));
    for (const double t : times)
        std::printf(" %.0f", t);
    std::printf(")\n");
}

// The tests, the results and the text reports beside them.
std::vector<QByteArray> pathsOf(const journal::Sources &sources)
{
    QStringList folders = sources.testFolders + sources.resultFolders;
    for (const QString &results : sources.resultFolders)
        folders.append(journal::reportFolderOf(results));
    std::vector<QByteArray> paths;
    for (const QString &p : journal::filesBeneath(folders))
        paths.push_back(QFile::encodeName(p));
    return paths;
}

int classBench(int runs)
{
    QTemporaryDir dir;
    if (!dir.isValid() || !benchresults::generate(dir.path(), ResultCount, 1)) {
        std::fprintf(stderr, "cannot write the files into a temporary folder\n");
        return 2;
    }
    const journal::Sources sources{{dir.filePath(QStringLiteral("Rezult"))}, {dir.filePath(QStringLiteral("Tests"))}};
    const std::vector<QByteArray> paths = pathsOf(sources);
    bareLoop(paths); // warm the file cache for both
    // The two alternate, so that a change in the machine's load meets both.
    std::vector<double> bare, full;
    std::size_t attempts = 0, accounts = 0;
    for (int i = 0; i < runs; ++i) {
        bare.push_back(milliseconds(1, [&] { bareLoop(paths); }).front());
        QElapsedTimer timer;
        timer.start();
        const journal::Journal j = journal::loadJournal(sources);
        full.push_back(timer.nsecsElapsed() / 1e6);
        attempts = j.attempts.size(); // freed outside the time taken
        accounts = std::size_t(j.withAccount);
    }
    std::printf("files: %zu (%d results and their text reports, %d tests), attempts read: %zu, with their account: %zu\n",
                paths.size(), ResultCount, benchresults::TestCount, attempts, accounts);
    printRuns("bare open/read/close loop:", bare);
    printRuns("load and match:", full);
    const double ratio = median(full) / median(bare);
    std::printf("ratio of the medians: %.2f (goal: at most %.1f)\n", ratio, Goal);
    return ratio <= Goal ? 0 : 1;
}

// One run of Itogi --csv under /usr/bin/time: its time and its peak memory in MB.
bool runItogi(const QString &itogi, const QString &dir, double *ms, double *megabytes)
{
    QProcess p;
    QElapsedTimer timer;
    timer.start();
    p.start(QStringLiteral("/usr/bin/time"),
            {QStringLiteral("-f"), QStringLiteral("peak-kb %M"), itogi, QStringLiteral("--csv"), dir + QStringLiteral("/out.csv"),
             QStringLiteral("--tests"), dir + QStringLiteral("/Tests"), dir + QStringLiteral("/Rezult")});
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "Itogi failed: %s\n", p.readAllStandardError().right(2000).constData());
        return false;
    }
    *ms = timer.nsecsElapsed() / 1e6;
    const QByteArray err = p.readAllStandardError();
    const qsizetype at = err.lastIndexOf("peak-kb ");
    *megabytes = at < 0 ? 1e9 : err.mid(at + 8).trimmed().toDouble() / 1024;
    return at >= 0;
}

int schoolBench(const QString &itogi, int runs)
{
    if (!QFileInfo(QStringLiteral("/usr/bin/time")).isExecutable()) {
        std::fprintf(stderr, "/usr/bin/time is missing: apt-get install time\n");
        return 2;
    }
    QTemporaryDir dir;
    if (!dir.isValid() || !benchresults::generate(dir.path(), SchoolResults, SchoolFolders)) {
        std::fprintf(stderr, "cannot write the files into a temporary folder\n");
        return 2;
    }
    const journal::Sources sources{{dir.filePath(QStringLiteral("Rezult"))}, {dir.filePath(QStringLiteral("Tests"))}};
    const std::vector<QByteArray> paths = pathsOf(sources);
    bareLoop(paths);
    std::vector<double> bare, full, memory;
    for (int i = 0; i < runs; ++i) {
        bare.push_back(milliseconds(1, [&] { bareLoop(paths); }).front());
        double ms = 0, mb = 0;
        if (!runItogi(itogi, dir.path(), &ms, &mb))
            return 2;
        full.push_back(ms);
        memory.push_back(mb);
    }
    std::printf("files: %zu (%d results in %d folders and their text reports, %d tests)\n", paths.size(), SchoolResults,
                SchoolFolders, benchresults::TestCount);
    printRuns("bare open/read/close loop:", bare);
    printRuns("Itogi --csv (whole program):", full);
    const double ratio = median(full) / median(bare);
    const double peak = *std::max_element(memory.begin(), memory.end());
    std::printf("ratio of the medians: %.2f (goal: at most %.1f)\n", ratio, SchoolGoal);
    std::printf("peak memory: %.1f MB at most over the runs (goal: at most %.0f MB)\n", peak, SchoolMegabytes);
    return ratio <= SchoolGoal && peak <= SchoolMegabytes ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.value(0) == QLatin1String("--make") && args.size() == 2) {
        // The school's files left in a folder, to look at the program by hand.
        return benchresults::generate(args.at(1), SchoolResults, SchoolFolders) ? 0 : 2;
    }
    if (args.value(0) == QLatin1String("--school")) {
        if (args.size() < 2) {
            std::fprintf(stderr, "usage: bench_journal --school ITOGI [repetitions]\n");
            return 2;
        }
        return schoolBench(args.at(1), args.size() > 2 ? std::max(1, args.at(2).toInt()) : 5);
    }
    return classBench(args.isEmpty() ? 7 : std::max(1, args.at(0).toInt()));
}
