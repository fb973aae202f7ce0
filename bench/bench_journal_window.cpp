// How the journal's window behaves with a school's 100,000 results: the
// processor it takes while nothing changes, how soon a new result is in the
// table, and how long sorting, searching and filtering hold the window up.
//
//   bench_journal_window [repetitions]          default: 5
//
// Two layouts of the same 100,000 results: 100 folders of 1,000, and one
// folder of 100,000; each watched as a local folder (the system's change
// notification) and as a network share is (the folders' times of change,
// looked at every 2 s). The window runs headless at its default size, its
// event loop going as in use. Goals: idle at most 1 % of a core; a new result
// in the table within 3 s; sorting, searching and filtering never hold the
// window up for more than 0.2 s (the longest over all runs counts, and the
// longest gap in the event loop while a new result is taken in). During a
// lesson a student's checkpoint renewed every 250 ms changes the results
// folder and nothing the journal shows: the table is never reset by it.

#include "BenchResults.h"
#include "BenchMedian.h"
#include "JournalFilter.h"
#include "JournalModel.h"
#include "JournalWindow.h"
#include "AnalysisPanel.h"
#include "ChartsPanel.h"
#include "MessageBox.h"
#include "ProgramDir.h"
#include "Records.h"
#include "SourceWatcher.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHeaderView>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace {

constexpr int SchoolResults = 100000;
constexpr double IdleGoalPercent = 1.0;
constexpr double NewResultGoalMs = 3000;
constexpr double BlockGoalMs = 200;
constexpr int IdleSeconds = 10;
constexpr int LessonSeconds = 10;
constexpr int AnswerEveryMs = 250; // a class at work: somebody answers every quarter of a second

double longest(const std::vector<double> &values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The longest time the event loop went without turning, while it runs.
class LoopGaps : public QObject {
public:
    LoopGaps()
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_longest = std::max(m_longest, m_since.nsecsElapsed() / 1e6);
            m_since.restart();
        });
    }
    void start()
    {
        m_longest = 0;
        m_since.start();
        m_timer.start();
    }
    double stop()
    {
        m_timer.stop();
        return m_longest;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    double m_longest = 0;
};

// Runs the event loop until `done` holds or `limitMs` passed; the time taken.
// The loop sleeps between events as the program's own does.
template <typename F>
double runUntil(F &&done, double limitMs)
{
    QElapsedTimer timer;
    timer.start();
    QEventLoop loop;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done() || timer.nsecsElapsed() / 1e6 >= limitMs)
            loop.quit();
    });
    look.start();
    if (!done())
        loop.exec();
    return timer.nsecsElapsed() / 1e6;
}

// A call that holds the window up, and what it leaves for the event loop to do at once.
template <typename F>
double blocking(F &&call)
{
    QElapsedTimer timer;
    timer.start();
    call();
    QCoreApplication::processEvents();
    return timer.nsecsElapsed() / 1e6;
}

// One more result, written as the runner writes one: whole under a hidden
// name, then renamed into place.
bool addResult(const QString &folder, int n)
{
    TRezult r = zeroRecord<TRezult>();
    r.Fam.assign(QStringLiteral("Новиков%1").arg(n));
    r.Name.assign(QStringLiteral("Пётр"));
    r.DataTest = 46000 + n;
    r.DanoOtvetov = 1;
    r.otvet(1).NomerVoprosa = 1;
    r.otvet(1).Otvet = 1;
    const QString hidden = folder + QStringLiteral("/.lab-bench0");
    return benchresults::writeFile(hidden, &r, sizeof r)
        && QDir().rename(hidden, folder + QStringLiteral("/Новиков%1_12-00-00.tst").arg(n));
}

// The runner renews a student's checkpoint after every answer: written whole
// under a hidden name, then renamed over the one before. It changes the
// results folder, and nothing the journal shows.
bool renewCheckpoint(const QString &folder, int answer)
{
    const QByteArray bytes(3728, char(answer));
    const QString hidden = folder + QStringLiteral("/.lab-bench1");
    return benchresults::writeFile(hidden, bytes.constData(), bytes.size())
        && std::rename(QFile::encodeName(hidden).constData(),
                       QFile::encodeName(folder + QStringLiteral("/Новиков.chk")).constData())
               == 0;
}

struct Figures {
    double loadMs = 0;
    double idlePercent = 0;
    double lessonPercent = 0;
    int lessonResets = 0;
    std::vector<double> newResult, newResultGap, sorting, searching, filtering, analysis, charts;
};

void print(const char *what, const std::vector<double> &ms)
{
    std::printf("  %-34s median %7.1f ms, longest %7.1f ms  (runs:", what, median(ms), longest(ms));
    for (const double t : ms)
        std::printf(" %.0f", t);
    std::printf(")\n");
}

Figures measure(const QString &resultFolder, bool polled, int runs, int &serial)
{
    Figures f;
    SourceWatcher::setPollEverywhereForTests(polled);
    QElapsedTimer timer;
    timer.start();
    JournalWindow w;
    w.show();
    bool loaded = false;
    QObject::connect(&w, &JournalWindow::journalLoaded, [&] { loaded = true; });
    runUntil([&] { return loaded; }, 120000);
    f.loadMs = timer.nsecsElapsed() / 1e6;
    if (w.Model->rowCount() < SchoolResults) {
        std::fprintf(stderr, "the journal shows %d results of %d\n", w.Model->rowCount(), SchoolResults);
        std::exit(2);
    }
    runUntil([] { return false; }, 3000); // what follows the first reading settles

    std::fprintf(stderr, "idle for %d s from now\n", IdleSeconds);
    const double before = processorSeconds();
    runUntil([] { return false; }, IdleSeconds * 1000.0);
    f.idlePercent = 100 * (processorSeconds() - before) / IdleSeconds;

    std::fprintf(stderr, "a lesson for %d s from now\n", LessonSeconds);
    {
        const QMetaObject::Connection resets =
            QObject::connect(w.Model, &QAbstractItemModel::modelReset, [&] { ++f.lessonResets; });
        QTimer answers;
        answers.setInterval(AnswerEveryMs);
        int answer = 0;
        bool written = true;
        QObject::connect(&answers, &QTimer::timeout, [&] { written = renewCheckpoint(resultFolder, ++answer) && written; });
        QElapsedTimer lesson;
        lesson.start();
        const double atStart = processorSeconds();
        answers.start();
        runUntil([] { return false; }, LessonSeconds * 1000.0);
        answers.stop();
        runUntil([&] { return !w.isLoading(); }, 30000);
        f.lessonPercent = 100 * (processorSeconds() - atStart) / (lesson.nsecsElapsed() / 1e9);
        QObject::disconnect(resets);
        if (!written || !QFile::remove(resultFolder + QStringLiteral("/Новиков.chk")))
            std::exit(2);
        runUntil([] { return false; }, 300);
        runUntil([&] { return !w.isLoading(); }, 30000);
    }

    LoopGaps gaps;
    for (int i = 0; i < runs; ++i) {
        const int rows = w.Model->rowCount();
        gaps.start();
        if (!addResult(resultFolder, ++serial))
            std::exit(2);
        f.newResult.push_back(runUntil([&] { return w.Model->rowCount() > rows; }, 30000));
        runUntil([&] { return !w.isLoading(); }, 30000);
        f.newResultGap.push_back(gaps.stop());
        runUntil([] { return false; }, 300);
    }

    for (int i = 0; i < runs; ++i) {
        for (const int column : {int(JournalModel::Fam), int(JournalModel::Date), int(JournalModel::Percent),
                                 int(JournalModel::Test)}) {
            for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder})
                f.sorting.push_back(blocking([&] { w.TableJournal->sortByColumn(column, order); }));
        }
        w.EditSearch->clear();
        for (const QChar c : QStringLiteral("Фамилия123"))
            f.searching.push_back(blocking([&] { w.EditSearch->insert(QString(c)); }));
        for (int k = 0; k < 5; ++k)
            f.searching.push_back(blocking([&] { w.EditSearch->backspace(); }));
        w.EditSearch->clear();
        for (const int index : {1, 2, 0})
            f.filtering.push_back(blocking([&] { w.ComboTestFilter->setCurrentIndex(index); }));
        // The question analysis and the charts follow the rows shown while they are looked at.
        for (const auto &[panel, times] : {std::pair{static_cast<QWidget *>(w.Analysis), &f.analysis},
                                           std::pair{static_cast<QWidget *>(w.ChartsTab), &f.charts}}) {
            times->push_back(blocking([&] { w.Tabs->setCurrentWidget(panel); }));
            for (const int index : {1, 0})
                times->push_back(blocking([&] { w.ComboTestFilter->setCurrentIndex(index); }));
            times->push_back(blocking([&] { w.EditSearch->insert(QStringLiteral("Ф")); }));
            times->push_back(blocking([&] { w.EditSearch->clear(); }));
        }
        w.Tabs->setCurrentIndex(0);
    }
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true); // the journal's settings apart from the user's
    MessageBox::setTestMode(true);

    bool ok = true;
    int serial = 0;
    for (const int folders : {100, 1}) {
        QTemporaryDir dir;
        if (!dir.isValid() || !benchresults::generate(dir.path(), SchoolResults, folders)) {
            std::fprintf(stderr, "cannot write the files into a temporary folder\n");
            return 2;
        }
        setProgramDirForTests(dir.path());
        const QString last = folders > 1 ? dir.filePath(QStringLiteral("Rezult/%1").arg(folders - 1, 3, 10, QLatin1Char('0')))
                                         : dir.filePath(QStringLiteral("Rezult"));
        for (const bool polled : {false, true}) {
            const Figures f = measure(last, polled, runs, serial);
            std::printf("%d results in %s, %s; %d runs\n", SchoolResults,
                        folders > 1 ? "100 folders of 1,000" : "one folder", polled ? "polled as a network share" : "local, notified",
                        runs);
            std::printf("  %-34s %7.1f ms\n", "first reading, until shown:", f.loadMs);
            std::printf("  %-34s %7.2f %% of a core over %d s (goal: at most %.0f %%)\n", "idle:", f.idlePercent,
                        IdleSeconds, IdleGoalPercent);
            std::printf("  %-34s %7.2f %% of a core over %d s, the table reset %d times (goal: never)\n",
                        "a lesson, a checkpoint each 250 ms:", f.lessonPercent, LessonSeconds, f.lessonResets);
            print("new result, until in the table:", f.newResult);
            print("  longest gap in the event loop:", f.newResultGap);
            print("sorting by a column:", f.sorting);
            print("typing a search, a key:", f.searching);
            print("choosing a test in the filter:", f.filtering);
            print("the same, the analysis open:", f.analysis);
            print("the same, the charts open:", f.charts);
            const double held = std::max({longest(f.newResultGap), longest(f.sorting), longest(f.searching),
                                          longest(f.filtering), longest(f.analysis), longest(f.charts)});
            const bool met = f.idlePercent <= IdleGoalPercent && f.lessonResets == 0
                && longest(f.newResult) <= NewResultGoalMs && held <= BlockGoalMs;
            std::printf("  %s\n", met ? "goals met" : "GOAL MISSED");
            ok = ok && met;
        }
        setProgramDirForTests(QString());
    }
    return ok ? 0 : 1;
}
