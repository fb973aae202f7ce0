// How soon each program's first window is on screen, measured from outside:
// the milliseconds from starting the program (posix_spawn) until the X server
// maps its first top-level window (MapNotify on the root window), beside a Qt
// program that shows one label. The programs run on an Xvfb of the benchmark's
// own, one at a time, interleaved (each run in another order), each left
// 0.3 s after its window is mapped (then its peak resident memory is read)
// and then ended.
//
// Then, in programs of the benchmark's own on the same display: the peak
// resident memory of an 80-question attempt with a 4000 x 3000 photo in
// every question, against the one-label program's; and the time a
// 24-megapixel progressive JPEG takes to be enlarged, against `djpeg -scale
// 1/8` of the same file.
//
//   bench_startup [runs] [--part start|attempt|enlarge] [--programs DIR]
//
// Goals: each program's median ≤ 1.3 × the one-label program's; the attempt's
// peak ≤ 1.5 × the one-label program's resident memory; the enlarged window on
// screen within 0.1 s and its sharp picture within 1.2 × djpeg's time (medians).
// Exits with 1 when a goal is missed.

#include "BenchMedian.h"
#include "ProcStatus.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

constexpr double StartGoal = 1.3;
constexpr double MemoryGoal = 1.5;
constexpr double WindowGoalMs = 100;
constexpr double SharpGoal = 1.2;
constexpr int AttemptRuns = 3;
constexpr int SettleMs = 300;

// The processes started and not yet ended, the Xvfb first: a failure ends them.
std::vector<pid_t> &running()
{
    static std::vector<pid_t> pids;
    return pids;
}

[[noreturn]] void fail(const QString &why)
{
    std::fprintf(stderr, "bench_startup: %s\n", qPrintable(why));
    for (auto pid = running().rbegin(); pid != running().rend(); ++pid) {
        kill(*pid, SIGTERM);
        waitpid(*pid, nullptr, 0);
    }
    std::exit(2);
}

double nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void sleepMs(int ms)
{
    timespec t{ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&t, nullptr);
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll().split(' ').mid(0, 3).join(' '))
                                          : QStringLiteral("?");
}

// The processor time the process's threads took so far, in milliseconds
// (/proc/PID/task/*/schedstat): less moved by other work on the machine
// than the time on the clock.
double processorMs(pid_t pid)
{
    double ns = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (stat.open(QIODevice::ReadOnly))
            ns += stat.readAll().split(' ').value(0).toDouble();
    }
    return ns / 1e6;
}

// Arguments and environment as posix_spawn takes them.
class Strings {
public:
    explicit Strings(const QList<QByteArray> &strings) : m_strings(strings)
    {
        for (QByteArray &s : m_strings)
            m_pointers.push_back(s.data());
        m_pointers.push_back(nullptr);
    }
    char **get() { return m_pointers.data(); }

private:
    QList<QByteArray> m_strings;
    std::vector<char *> m_pointers;
};

pid_t spawn(const QList<QByteArray> &argv, const QList<QByteArray> &env, bool quiet)
{
    Strings args(argv);
    Strings vars(env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = 0;
    const int error = posix_spawn(&pid, argv.first().constData(), &actions, nullptr, args.get(), vars.get());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        fail(QStringLiteral("cannot start %1: %2").arg(QString::fromLocal8Bit(argv.first()),
                                                      QString::fromLocal8Bit(strerror(error))));
    running().push_back(pid);
    return pid;
}

void stop(pid_t pid)
{
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    std::erase(running(), pid);
}

// An Xvfb of the benchmark's own, on the first free display it finds.
class Xvfb {
public:
    Xvfb()
    {
        int fds[2];
        if (pipe(fds) != 0)
            fail(QStringLiteral("no pipe"));
        m_pid = spawn({"/usr/bin/Xvfb", "-displayfd", QByteArray::number(fds[1]), "-screen", "0",
                       "1920x1080x24", "-nolisten", "tcp", "-noreset"},
                      {}, true);
        close(fds[1]);
        QByteArray number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.isEmpty())
            fail(QStringLiteral("Xvfb did not start (Debian package xvfb)"));
        m_display = ":" + number;
    }
    ~Xvfb() { stop(m_pid); }
    QByteArray display() const { return m_display; }

private:
    pid_t m_pid = 0;
    QByteArray m_display;
};

// Watches the root window for top-level windows being mapped.
class MapWatch {
public:
    explicit MapWatch(const QByteArray &display)
    {
        m_connection = xcb_connect(display.constData(), nullptr);
        if (xcb_connection_has_error(m_connection))
            fail(QStringLiteral("cannot connect to the display"));
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, screen->root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
    }
    ~MapWatch() { xcb_disconnect(m_connection); }

    void forgetEarlier()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection))
            free(event);
    }

    // The time a top-level window (not a menu or a tooltip) is mapped, or a
    // negative number when the program ends first or none is mapped in time.
    double waitForMap(pid_t pid, double limitMs)
    {
        const double until = nowMs() + limitMs;
        pollfd p{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        while (nowMs() < until) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                const std::unique_ptr<xcb_generic_event_t, decltype(&free)> owned(event, &free);
                if ((event->response_type & ~0x80) == XCB_MAP_NOTIFY
                    && !reinterpret_cast<xcb_map_notify_event_t *>(event)->override_redirect)
                    return nowMs();
            }
            if (waitpid(pid, nullptr, WNOHANG) == pid) {
                std::erase(running(), pid);
                return -1;
            }
            poll(&p, 1, 5);
        }
        return -1;
    }

private:
    xcb_connection_t *m_connection = nullptr;
};

struct Program {
    QString name;
    QByteArray path;
    std::vector<double> ms;
    std::vector<double> processorMs;
    std::vector<double> residentMb;
};

QList<QByteArray> childEnvironment(const QByteArray &display, const QByteArray &configHome,
                                   const QByteArray &runtimeDir)
{
    QList<QByteArray> env;
    for (char **e = environ; *e; ++e) {
        const QByteArray var(*e);
        if (!var.startsWith("DISPLAY=") && !var.startsWith("QT_QPA_PLATFORM=") && !var.startsWith("XDG_CONFIG_HOME=")
            && !var.startsWith("WAYLAND_DISPLAY=") && !var.startsWith("XDG_RUNTIME_DIR="))
            env.append(var);
    }
    env.append("DISPLAY=" + display);
    env.append("QT_QPA_PLATFORM=xcb");
    // Settings left by earlier use change nothing.
    env.append("XDG_CONFIG_HOME=" + configHome);
    env.append("XDG_RUNTIME_DIR=" + runtimeDir);
    return env;
}

// One start: the milliseconds until the first window is mapped, and the
// resident memory a while later.
void startOnce(Program &program, MapWatch &watch, const QList<QByteArray> &env, bool counted)
{
    watch.forgetEarlier();
    const double start = nowMs();
    const pid_t pid = spawn({program.path}, env, true);
    const double mapped = watch.waitForMap(pid, 20000);
    if (mapped < 0)
        fail(QStringLiteral("%1 mapped no window").arg(program.name));
    const double processor = processorMs(pid);
    sleepMs(SettleMs);
    const qint64 rss = statusKb(QString::number(pid), "VmHWM:");
    stop(pid);
    if (counted) {
        program.ms.push_back(mapped - start);
        program.processorMs.push_back(processor);
        program.residentMb.push_back(rss / 1024.0);
    }
    // The server has let the window go before the next program starts.
    sleepMs(50);
}

// Runs a helper on the display and returns what it printed.
QByteArray runInside(const QList<QByteArray> &argv, const QList<QByteArray> &env)
{
    int fds[2];
    if (pipe(fds) != 0)
        fail(QStringLiteral("no pipe"));
    Strings args(argv);
    Strings vars(env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv.first().constData(), &actions, nullptr, args.get(), vars.get()) != 0)
        fail(QStringLiteral("cannot start %1").arg(QString::fromLocal8Bit(argv.first())));
    posix_spawn_file_actions_destroy(&actions);
    running().push_back(pid);
    close(fds[1]);
    QByteArray out;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, n);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    std::erase(running(), pid);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail(QStringLiteral("%1 failed").arg(QString::fromLocal8Bit(argv.first())));
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    int runs = 11;
    QString part;
    QByteArray programs = LAB_PROGRAM_DIR;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--part" && i + 1 < argc)
            part = QString::fromLocal8Bit(argv[++i]);
        else if (arg == "--programs" && i + 1 < argc)
            programs = argv[++i];
        else if (arg.toInt() > 0)
            runs = arg.toInt();
        else {
            std::fprintf(stderr, "usage: bench_startup [runs] [--part start|attempt|enlarge] [--programs DIR]\n");
            return 2;
        }
    }
    std::signal(SIGPIPE, SIG_IGN);
    QTemporaryDir work;
    if (!work.isValid())
        fail(QStringLiteral("no temporary folder"));
    Xvfb xvfb;
    MapWatch watch(xvfb.display());
    const QString runtime = work.filePath(QStringLiteral("runtime"));
    if (!QDir().mkpath(runtime) || !QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        fail(QStringLiteral("cannot make %1").arg(runtime));
    const QList<QByteArray> env = childEnvironment(xvfb.display(), QFile::encodeName(work.filePath("config")),
                                                   QFile::encodeName(runtime));
    std::printf("Xvfb %s 1920x1080x24; load average %s at the start\n", xvfb.display().constData(),
                qPrintable(loadAverage()));
    bool ok = true;

    // The one-label program's memory: the reference of the attempt's.
    std::vector<Program> all{{QStringLiteral("one label (reference)"), LAB_BENCH_ONE_LABEL, {}, {}, {}},
                             {QStringLiteral("Zorvat"), programs + "/Zorvat", {}, {}, {}},
                             {QStringLiteral("Kelmis"), programs + "/Kelmis", {}, {}, {}},
                             {QStringLiteral("Itogi"), programs + "/Itogi", {}, {}, {}}};
    if (part.isEmpty() || part == QStringLiteral("start") || part == QStringLiteral("attempt")) {
        const bool starts = part != QStringLiteral("attempt");
        const int n = int(starts ? all.size() : 1);
        const int counted = starts ? runs : AttemptRuns;
        // One start of each before the runs, to have the files in memory.
        for (int run = -1; run < counted; ++run) {
            for (int i = 0; i < n; ++i)
                startOnce(all[(i + std::max(run, 0)) % n], watch, env, run >= 0);
        }
    }
    const double labelMs = median(all[0].ms);
    const double labelMb = median(all[0].residentMb);
    if (part.isEmpty() || part == QStringLiteral("start")) {
        std::printf("\nfirst window mapped, median of %d interleaved runs (min-max); processor time of its threads "
                    "until then; peak resident memory by 0.3 s later\n",
                    runs);
        for (const Program &p : all) {
            const double ms = median(p.ms);
            const double ratio = ms / labelMs;
            const bool fast = &p == &all[0] || ratio <= StartGoal;
            ok = ok && fast;
            std::printf("  %-22s %7.1f ms (%.1f-%.1f)  %.2f x  processor %6.1f ms (%.2f x)  %5.1f MB  %s\n",
                        qPrintable(p.name), ms, *std::min_element(p.ms.begin(), p.ms.end()),
                        *std::max_element(p.ms.begin(), p.ms.end()), ratio, median(p.processorMs),
                        median(p.processorMs) / median(all[0].processorMs), median(p.residentMb),
                        &p == &all[0] ? "" : fast ? "OK" : "TOO SLOW (goal: 1.3 x)");
        }
    }
    if (part.isEmpty() || part == QStringLiteral("attempt")) {
        std::vector<double> peaks, windowPeaks, keeperPeaks, keeperOwnPeaks;
        bool ownReadable = true;
        runInside({LAB_BENCH_INSIDE, "prepare", QFile::encodeName(work.filePath("attempt"))}, env);
        for (int run = 0; run < AttemptRuns; ++run) {
            const QByteArray out = runInside({LAB_BENCH_INSIDE, "attempt", QFile::encodeName(work.filePath("attempt")),
                                              programs + "/zorvat-popytka"},
                                             env);
            const QList<QByteArray> fields = out.simplified().split(' ');
            if (fields.size() != 4 || fields[0] != "peak-kb")
                fail(QStringLiteral("the attempt printed: %1").arg(QString::fromLocal8Bit(out)));
            // The keeper maps the libraries the window has in memory already:
            // what it adds is what no other process maps, when that can be
            // read (root), else all its resident memory.
            const double keeperOwn = fields[3].toDouble();
            ownReadable = ownReadable && keeperOwn >= 0;
            windowPeaks.push_back(fields[1].toDouble() / 1024);
            keeperPeaks.push_back(fields[2].toDouble() / 1024);
            keeperOwnPeaks.push_back(keeperOwn / 1024);
            peaks.push_back(windowPeaks.back() + (keeperOwn >= 0 ? keeperOwnPeaks.back() : keeperPeaks.back()));
        }
        const double peak = median(peaks);
        const double ratio = peak / labelMb;
        const bool small = ratio <= MemoryGoal;
        ok = ok && small;
        std::printf("\nan 80-question attempt, a 4000x3000 photo in each, three enlarged: peak resident memory "
                    "%.1f MB (median of %d) = %.2f x the one-label program's %.1f MB  %s\n"
                    "  the window's peak %.1f MB; the keeper's %.1f MB, of which %s\n",
                    peak, AttemptRuns, ratio, labelMb, small ? "OK" : "TOO MUCH (goal: 1.5 x)",
                    median(windowPeaks), median(keeperPeaks),
                    ownReadable ? qPrintable(QStringLiteral("%1 MB its own (counted)").arg(median(keeperOwnPeaks), 0, 'f', 1))
                                : "its own cannot be read without root (all counted)");
    }
    if (part.isEmpty() || part == QStringLiteral("enlarge")) {
        const QByteArray out = runInside({LAB_BENCH_INSIDE, "enlarge", QFile::encodeName(work.filePath("enlarge")),
                                          QByteArray::number(runs)},
                                         env);
        std::vector<double> onScreen, sharp, djpeg, ratios;
        for (const QByteArray &line : out.split('\n')) {
            const QList<QByteArray> f = line.split(' ');
            if (f.size() == 4 && f[0] == "enlarge") {
                onScreen.push_back(f[1].toDouble());
                sharp.push_back(f[2].toDouble());
                djpeg.push_back(f[3].toDouble());
            }
        }
        if (int(sharp.size()) != runs)
            fail(QStringLiteral("the enlarging printed: %1").arg(QString::fromLocal8Bit(out)));
        const double ratio = median(sharp) / median(djpeg);
        const bool fast = median(onScreen) <= WindowGoalMs && ratio <= SharpGoal;
        ok = ok && fast;
        std::printf("\na 6000x4000 progressive JPEG enlarged, median of %d interleaved runs: window on screen "
                    "%.1f ms, sharp picture %.1f ms; djpeg -scale 1/8 %.1f ms; ratio %.2f  %s\n",
                    runs, median(onScreen), median(sharp), median(djpeg), ratio,
                    fast ? "OK" : "TOO SLOW (goals: 100 ms, 1.2 x)");
    }
    std::printf("\nload average %s at the end\n", qPrintable(loadAverage()));
    return ok ? 0 : 1;
}
