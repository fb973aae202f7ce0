// How converting a question file grows with the file.
//
//   bench_questionfiles [runs]
//
// Writes question files of 1, 2, 4 and 8 MiB in four shapes: GIFT true/false
// questions of a few bytes each (every one but the first left out, with a
// line in the list of notes), GIFT choice questions and Aiken questions (every one read, all
// but the first 80 left out by the test's limit), and GIFT choice questions
// in HTML. Each file is converted into a test file, as `Kelmis --convert`
// does, `runs` times (default 5) in a process of its own, the sizes taking
// turns. Reported per file: the median time of the conversion, that time per
// MiB, and the process's peak resident memory, beside that of the same
// process before it converts (the reference). The 1 MiB file is the
// reference of time: the benchmark exits with 1 when a larger file's time per
// MiB is more than 1.5 times the 1 MiB file's.

#include "BenchMedian.h"
#include "ConvertCommand.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr qint64 MiB = 1024 * 1024;
constexpr double Goal = 1.5; // the largest time per MiB against the smallest's

struct Shape {
    const char *name;
    const char *extension; // ".gift", or ".txt" for Aiken
    std::function<QString(int)> question; // the n-th question, a blank line after it
};

const std::vector<Shape> &shapes()
{
    static const std::vector<Shape> all{
        {"GIFT true/false, all left out", ".gift",
         [](int n) {
             // One question taken, so that the conversion writes its test.
             return n == 1 ? QStringLiteral("Первый? {=да ~нет}\n\n")
                           : QStringLiteral("%1{T}\n\n").arg(n % 1000);
         }},
        {"GIFT choice, 80 taken", ".gift",
         [](int n) {
             return QStringLiteral("::Вопрос %1:: Столица России %1? {=Москва ~Казань ~Омск}\n\n").arg(n);
         }},
        {"Aiken choice, 80 taken", ".txt",
         [](int n) { return QStringLiteral("Вопрос %1?\nA. да\nB. нет\nANSWER: A\n\n").arg(n); }},
        {"GIFT choice in HTML, 80 taken", ".gift",
         [](int n) {
             return QStringLiteral("<p>Город <i>на</i> Неве&nbsp;%1?</p> {=<b>Петербург</b> ~Омск}\n\n").arg(n);
         }},
    };
    return all;
}

// Questions of the shape up to size bytes; returns how many.
int writeFile(const QString &path, const Shape &shape, qint64 size)
{
    QByteArray bytes;
    bytes.reserve(size);
    int n = 0;
    for (;;) {
        const QByteArray q = shape.question(n + 1).toUtf8();
        if (bytes.size() + q.size() > size)
            break;
        bytes += q;
        ++n;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return -1;
    return n;
}

// The process's peak resident memory so far. (getrusage's would count the
// benchmark's own, which a child started from it keeps across exec.)
long peakKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').constFirst().toLong();
    }
    return 0;
}

// In the child: converts one file as the program does, the notes written to
// nowhere, and prints the time it took, its peak memory before and after.
int convertOne(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const long before = peakKb();
    QFile nowhere(QStringLiteral("/dev/null"));
    if (!nowhere.open(QIODevice::WriteOnly))
        return 3;
    QTextStream err(&nowhere);
    QElapsedTimer timer;
    timer.start();
    const int code = ConvertCommand::run({QStringLiteral("Kelmis"), QStringLiteral("--convert"),
                                          QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                                          QStringLiteral("--minutes"), QStringLiteral("10")},
                                         err);
    err.flush();
    const double ms = timer.nsecsElapsed() / 1e6;
    std::printf("%d %.3f %ld %ld\n", code, ms, before, peakKb());
    return 0;
}

struct Measure {
    double ms = 0;
    long beforeKb = 0;
    long peakKb = 0;
};

bool runChild(const QString &in, const QString &out, Measure &m)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--one"), in, out});
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return false;
    int code = -1;
    const QByteArray line = p.readAllStandardOutput();
    if (std::sscanf(line.constData(), "%d %lf %ld %ld", &code, &m.ms, &m.beforeKb, &m.peakKb) != 4)
        return false;
    return code == ConvertCommand::SomeLeftOut; // every shape leaves questions out
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && QByteArrayView(argv[1]) == "--one")
        return convertOne(argc, argv);

    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::vector<qint64> sizes{1 * MiB, 2 * MiB, 4 * MiB, 8 * MiB};
    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;

    bool met = true;
    std::printf("%d runs; median time of the conversion, per MiB, peak resident memory (before "
                "converting)\n",
                runs);
    for (const Shape &shape : shapes()) {
        std::vector<int> counts;
        std::vector<QString> files;
        for (std::size_t s = 0; s < sizes.size(); ++s) {
            files.push_back(dir.filePath(QStringLiteral("in%1").arg(s) + QLatin1String(shape.extension)));
            counts.push_back(writeFile(files.back(), shape, sizes[s]));
            if (counts.back() < 0)
                return 2;
        }
        const QString out = dir.filePath(QStringLiteral("out.tst"));
        std::vector<std::vector<double>> times(sizes.size());
        std::vector<std::vector<double>> peaks(sizes.size());
        std::vector<std::vector<double>> befores(sizes.size());
        for (int r = 0; r < runs; ++r) {
            for (std::size_t s = 0; s < sizes.size(); ++s) {
                Measure m;
                if (!runChild(files[s], out, m)) {
                    std::fprintf(stderr, "the conversion of %s failed\n", qPrintable(files[s]));
                    return 2;
                }
                times[s].push_back(m.ms);
                peaks[s].push_back(m.peakKb / 1024.0);
                befores[s].push_back(m.beforeKb / 1024.0);
            }
        }
        std::printf("\n%s\n", shape.name);
        const double reference = median(times[0]) / (double(sizes[0]) / MiB);
        for (std::size_t s = 0; s < sizes.size(); ++s) {
            const double perMiB = median(times[s]) / (double(sizes[s]) / MiB);
            std::printf("  %lld MiB, %8d questions: %8.1f ms, %6.1f ms per MiB (%.2f x 1 MiB), "
                        "peak %6.1f MB (%.1f MB before)\n",
                        sizes[s] / MiB, counts[s], median(times[s]), perMiB, perMiB / reference,
                        median(peaks[s]), median(befores[s]));
            met = met && perMiB <= Goal * reference;
        }
    }
    std::printf("\ngoal: every file's time per MiB at most %.1f times the 1 MiB file's: %s\n", Goal,
                met ? "met" : "missed");
    return met ? 0 : 1;
}
