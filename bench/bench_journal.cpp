// How long the journal takes to read and match 10,000 results against 20
// tests, beside a bare open/read/close loop over the same files in the same run.
//
//   bench_journal [repetitions]
//
// Both are timed on a warm file cache (one untimed pass first); the best of
// the repetitions counts. The goal is at most twice the bare loop.

#include "FileList.h"
#include "Loader.h"
#include "Records.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int ResultCount = 10000;
constexpr int TestCount = 20;
constexpr int Questions = 30;
constexpr int Posed = 20;

bool writeFile(const QString &path, const void *data, qint64 size)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(static_cast<const char *>(data), size) == size;
}

// 20 tests of 30 questions with random keys, and 10,000 attempts of 20 questions each.
bool generate(const QString &dir)
{
    QRandomGenerator random(42);
    QDir(dir).mkpath(QStringLiteral("Tests"));
    QDir(dir).mkpath(QStringLiteral("Rezult"));
    std::vector<TTest> tests(TestCount, zeroRecord<TTest>());
    for (int t = 0; t < TestCount; ++t) {
        TTest &test = tests[t];
        test.VsegoVopros = Questions;
        test.Kol = Posed;
        test.KolMin = 20;
        test.NameTest.assign(QStringLiteral("Тест %1").arg(t + 1));
        for (int n = 1; n <= Questions; ++n) {
            TVopros &q = test.vopros(n);
            q.Vopros.assign(QStringLiteral("Вопрос %1 теста %2").arg(n).arg(t + 1));
            for (int k = 1; k <= VariantCount; ++k)
                q.variant(k).assign(QStringLiteral("Вариант %1").arg(k));
            q.PravOtvet = 1 + int(random.bounded(4));
        }
        if (!writeFile(QStringLiteral("%1/Tests/test%2.tst").arg(dir).arg(t + 1), &test, sizeof test))
            return false;
    }
    for (int i = 0; i < ResultCount; ++i) {
        const TTest &test = tests[random.bounded(TestCount)];
        TRezult r = zeroRecord<TRezult>();
        r.Fam.assign(QStringLiteral("Фамилия%1").arg(i));
        r.Name.assign(QStringLiteral("Имя"));
        r.Otch.assign(QStringLiteral("Отчество"));
        r.DataTest = 45356 + i / 100 + random.generateDouble() * 0.5;
        r.Vremya = random.bounded(3600) / 86400.0;
        r.DanoOtvetov = Posed;
        int right = 0;
        for (int p = 1; p <= Posed; ++p) {
            TOtvet &o = r.otvet(p);
            o.NomerVoprosa = p; // the same order for every attempt is enough for timing
            o.Otvet = 1 + int(random.bounded(4));
            o.Verno = o.Otvet == test.vopros(p).PravOtvet ? 1 : 0;
            right += o.Verno;
        }
        r.Procent = 100.0 * right / Posed;
        if (!writeFile(QStringLiteral("%1/Rezult/r%2.tst").arg(dir).arg(i, 5, 10, QLatin1Char('0')), &r, sizeof r))
            return false;
    }
    return true;
}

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
double bestMilliseconds(int runs, F &&run)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir dir;
    if (!dir.isValid() || !generate(dir.path())) {
        std::fprintf(stderr, "cannot write the files into a temporary folder\n");
        return 2;
    }
    const journal::Sources sources{{dir.filePath(QStringLiteral("Rezult"))}, {dir.filePath(QStringLiteral("Tests"))}};
    std::vector<QByteArray> paths;
    for (const QString &p : journal::filesBeneath(sources.testFolders + sources.resultFolders))
        paths.push_back(QFile::encodeName(p));

    bareLoop(paths); // warm the file cache for both
    const double bare = bestMilliseconds(runs, [&] { bareLoop(paths); });
    // Each journal is freed before the next reading, outside the time taken.
    double full = 1e300;
    std::size_t attempts = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const journal::Journal j = journal::loadJournal(sources);
        full = std::min(full, timer.nsecsElapsed() / 1e6);
        attempts = j.attempts.size();
    }
    std::printf("files: %zu (%d results, %d tests), attempts read: %zu\n", paths.size(), ResultCount, TestCount,
                attempts);
    std::printf("bare open/read/close loop: %8.1f ms\n", bare);
    std::printf("load and match:            %8.1f ms\n", full);
    std::printf("ratio: %.2f (goal: at most 2)\n", full / bare);
    return full <= 2 * bare ? 0 : 1;
}
