// How converting a question file grows with the file.
//
//   bench_questionfiles [runs]
//
// Writes question files of 1, 2, 4 and 8 MiB in nine shapes. Four are many
// questions: GIFT true/false questions of a few bytes each (every one but the
// first left out, with a line in the list of notes), GIFT choice questions and
// Aiken questions (every one read, all but the first 80 left out by the
// test's limit), and GIFT choice questions in HTML. Five are one question
// after a first good one, each as hostile as a file can be: one with a
// different weight for every variant, an Aiken ANSWER line padded with
// blanks, a text of many different characters that Windows-1251 lacks, a run
// of "~", and an Aiken line behind a run of no-break spaces. Each file is
// converted into a test file, as `Kelmis --convert` does, `runs` times
// (default 5) in a process of its own, the sizes taking turns. Reported per
// file: the median time of the conversion, that time per MiB, and the
// process's peak resident memory, beside that of the same process before it
// converts (the reference). The 1 MiB file is the reference of time. The
// benchmark exits with 1 when a larger file's time per MiB is more than 1.5
// times the 1 MiB file's, or when a conversion's memory beyond the
// reference is more than 24 MB for each MiB of the file.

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
constexpr double Goal = 1.5;         // the largest time per MiB against the smallest's
constexpr double MemoryGoal = 24;    // MB beyond the reference for each MiB of the file

struct Shape {
    const char *name;
    const char *extension; // ".gift", or ".txt" for Aiken
    std::function<QByteArray(qint64)> file; // of at most that many bytes
};

// Questions one after another up to size bytes, the n-th given by question
// (a blank line after it).
std::function<QByteArray(qint64)> repeated(std::function<QString(int)> question)
{
    return [question](qint64 size) {
        QByteArray bytes;
        bytes.reserve(size);
        for (int n = 1;; ++n) {
            const QByteArray q = question(n).toUtf8();
            if (bytes.size() + q.size() > size)
                break;
            bytes += q;
        }
        return bytes;
    };
}

// A first question that goes across, written as GIFT or Aiken, so that the
// conversion writes its test.
const char *const FirstGift = "Первый? {=да ~нет}\n\n";
const char *const FirstAiken = "Первый?\nA. да\nB. нет\nANSWER: A\n\n";

// The first question, then one of size bytes in all: opening, then the
// pieces that filler gives until the size is reached, then closing.
std::function<QByteArray(qint64)> oneQuestion(const char *first, const char *opening,
                                              std::function<QByteArray(int)> filler, const char *closing)
{
    return [=](qint64 size) {
        const QByteArray end = QByteArray(closing);
        QByteArray bytes = QByteArray(first) + QByteArray(opening);
        bytes.reserve(size);
        for (int n = 1;; ++n) {
            const QByteArray piece = filler(n);
            if (bytes.size() + piece.size() + end.size() > size)
                break;
            bytes += piece;
        }
        return bytes + end;
    };
}

const std::vector<Shape> &shapes()
{
    static const std::vector<Shape> all{
        {"GIFT true/false, all left out", ".gift", repeated([](int n) {
             // One question taken, so that the conversion writes its test.
             return n == 1 ? QStringLiteral("Первый? {=да ~нет}\n\n")
                           : QStringLiteral("%1{T}\n\n").arg(n % 1000);
         })},
        {"GIFT choice, 80 taken", ".gift", repeated([](int n) {
             return QStringLiteral("::Вопрос %1:: Столица России %1? {=Москва ~Казань ~Омск}\n\n").arg(n);
         })},
        {"Aiken choice, 80 taken", ".txt", repeated([](int n) {
             return QStringLiteral("Вопрос %1?\nA. да\nB. нет\nANSWER: A\n\n").arg(n);
         })},
        {"GIFT choice in HTML, 80 taken", ".gift", repeated([](int n) {
             return QStringLiteral("<p>Город <i>на</i> Неве&nbsp;%1?</p> {=<b>Петербург</b> ~Омск}\n\n").arg(n);
         })},
        {"GIFT, one question of many weights", ".gift",
         oneQuestion(FirstGift, "Сколько? {=%100%сто ", [](int n) { return QStringLiteral("~%%1%в ").arg(n).toUtf8(); },
                     "}\n")},
        {"Aiken, an ANSWER line padded with blanks", ".txt",
         oneQuestion(FirstAiken, "Вопрос?\nA. да\nB. нет\nANSWER: A", [](int) { return QByteArray(64, ' '); }, "?\n")},
        {"GIFT, many characters Windows-1251 lacks", ".gift",
         oneQuestion(FirstGift, "Иероглифы ", [](int n) {
             // The unified ideographs and the Hangul syllables, 32,164 different characters.
             const int k = (n - 1) % (20992 + 11172);
             const char32_t c = k < 20992 ? char32_t(0x4E00 + k) : char32_t(0xAC00 + k - 20992);
             return QString::fromUcs4(&c, 1).toUtf8();
         }, " {=a ~b}\n")},
        {"GIFT, a run of ~", ".gift",
         oneQuestion(FirstGift, "Q {=a ~b ", [](int) { return QByteArray(64, '~'); }, "}\n\nОдин вариант {=a}\n")},
        {"Aiken, a line behind no-break spaces", ".txt",
         oneQuestion(FirstAiken, "Вопрос?\n", [](int) { return QStringLiteral("\u00A0").repeated(32).toUtf8(); },
                     "A. текст\nB. да\nANSWER: Z\n")},
    };
    return all;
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
            const QByteArray bytes = shape.file(sizes[s]);
            QFile file(files.back());
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                return 2;
            counts.push_back(int(bytes.count('\n')));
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
            const double beyond = (median(peaks[s]) - median(befores[s])) / (double(sizes[s]) / MiB);
            std::printf("  %lld MiB, %8d lines: %8.1f ms, %6.1f ms per MiB (%.2f x 1 MiB), "
                        "peak %6.1f MB (%.1f MB before, %.1f MB per MiB beyond it)\n",
                        sizes[s] / MiB, counts[s], median(times[s]), perMiB, perMiB / reference,
                        median(peaks[s]), median(befores[s]), beyond);
            met = met && perMiB <= Goal * reference && beyond <= MemoryGoal;
        }
    }
    std::printf("\ngoals: every file's time per MiB at most %.1f times the 1 MiB file's, and its "
                "memory beyond the reference at most %.0f MB per MiB: %s\n",
                Goal, MemoryGoal, met ? "met" : "missed");
    return met ? 0 : 1;
}
