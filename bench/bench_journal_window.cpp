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
// event loop going as in use. The processor is the window's process alone:
// while it is measured the benchmark runs no timer of its own (it waits for
// one single shot at the end), and the student's checkpoints of a lesson are
// written by a child process. Every figure is the median of its repetitions
// (the longest is printed beside it). Goals: idle at most 1 % of a core; the
// table never reset by a checkpoint; a new result in the table within 3 s;
// sorting by each column either way, a key typed into the search, a test
// chosen, with the analysis or the charts open or not, and taking a new
// result in each hold the window up at most 0.2 s. The exit code is 1 only
// when the window misses a goal.

#include "BenchResults.h"
#include "BenchMedian.h"
#include "JournalFilter.h"
#include "JournalModel.h"
#include "JournalWindow.h"
#include "AnalysisPanel.h"
#include "ChartsPanel.h"
#include "GraphicsModule.h"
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
#include <QProcess>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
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
    getrusage(RUSAGE_SELF, &usage); // this process alone: a child's writes are not in it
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

// Runs the event loop for ms, as the program's own runs: the benchmark adds
// one single-shot timer and nothing else.
void idleFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until `done` holds, looked at whenever `sender` gives
// `signal`, or until limitMs passed; the time taken.
template <typename Sender, typename Signal, typename F>
double until(const Sender *sender, Signal signal, F &&done, int limitMs)
{
    QElapsedTimer timer;
    timer.start();
    if (!done()) {
        QEventLoop loop;
        QObject::connect(sender, signal, &loop, [&] {
            if (done())
                loop.quit();
        });
        QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return timer.nsecsElapsed() / 1e6;
}

// Until the window has read what changed in its folders.
void untilRead(JournalWindow &w)
{
    until(&w, &JournalWindow::journalLoaded, [&] { return !w.isLoading(); }, 60000);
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

// The child process of a lesson: renews a student's checkpoint every
// AnswerEveryMs for `seconds`, then removes it.
int renewCheckpoints(const QString &folder, int seconds)
{
    QElapsedTimer lesson;
    lesson.start();
    int answer = 0;
    while (lesson.elapsed() < seconds * 1000) {
        if (!renewCheckpoint(folder, ++answer))
            return 2;
        std::this_thread::sleep_for(std::chrono::milliseconds(AnswerEveryMs));
    }
    return QFile::remove(folder + QStringLiteral("/Новиков.chk")) ? 0 : 2;
}

// The holds of the window, by what held it, in the order first met: each its repetitions.
class Holds {
public:
    std::vector<double> &operator[](const QString &what)
    {
        for (auto &[name, times] : m_holds) {
            if (name == what)
                return times;
        }
        return m_holds.emplace_back(what, std::vector<double>{}).second;
    }
    auto begin() const { return m_holds.cbegin(); }
    auto end() const { return m_holds.cend(); }

private:
    std::vector<std::pair<QString, std::vector<double>>> m_holds;
};

struct Figures {
    double loadMs = 0;
    double idlePercent = 0;
    double lessonPercent = 0;
    int lessonResets = 0;
    std::vector<double> newResult;
    Holds holds;
};

// The label padded by its letters, not its bytes.
QByteArray label(const QString &what)
{
    return what.leftJustified(40).toUtf8();
}

void print(const QString &what, const std::vector<double> &ms)
{
    std::printf("  %s median %6.1f ms, longest %6.1f ms  (runs:", label(what).constData(), median(ms), longest(ms));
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
    until(&w, &JournalWindow::journalLoaded, [&] { return loaded; }, 120000);
    f.loadMs = timer.nsecsElapsed() / 1e6;
    if (w.Model->rowCount() < SchoolResults) {
        std::fprintf(stderr, "the journal shows %d results of %d\n", w.Model->rowCount(), SchoolResults);
        std::exit(2);
    }
    idleFor(3000); // what follows the first reading settles

    std::fprintf(stderr, "idle for %d s from now\n", IdleSeconds);
    const double before = processorSeconds();
    idleFor(IdleSeconds * 1000);
    f.idlePercent = 100 * (processorSeconds() - before) / IdleSeconds;

    std::fprintf(stderr, "a lesson for %d s from now\n", LessonSeconds);
    {
        const QMetaObject::Connection resets =
            QObject::connect(w.Model, &QAbstractItemModel::modelReset, [&] { ++f.lessonResets; });
        QProcess student;
        QElapsedTimer lesson;
        const double atStart = processorSeconds();
        lesson.start();
        student.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--renew-checkpoints"), resultFolder, QString::number(LessonSeconds)});
        idleFor(LessonSeconds * 1000);
        f.lessonPercent = 100 * (processorSeconds() - atStart) / (lesson.nsecsElapsed() / 1e9);
        if (!student.waitForFinished(30000) || student.exitCode() != 0)
            std::exit(2);
        idleFor(1500); // the checkpoint's going is read too
        untilRead(w);
        QObject::disconnect(resets);
    }

    LoopGaps gaps;
    for (int i = 0; i < runs; ++i) {
        const int rows = w.Model->rowCount();
        gaps.start();
        if (!addResult(resultFolder, ++serial))
            std::exit(2);
        f.newResult.push_back(until(w.Model, &QAbstractItemModel::modelReset, [&] { return w.Model->rowCount() > rows; }, 30000));
        untilRead(w);
        f.holds[QStringLiteral("taking a new result in (loop's gap):")].push_back(gaps.stop());
        idleFor(300);
    }

    for (int i = 0; i < runs; ++i) {
        for (int column = 0; column < JournalModel::ColumnCount; ++column) {
            const QString title = w.Model->headerData(column, Qt::Horizontal).toString();
            for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
                const QString what = QStringLiteral("sorting by %1 %2:").arg(title, order == Qt::AscendingOrder ? u"↑" : u"↓");
                f.holds[what].push_back(blocking([&] { w.TableJournal->sortByColumn(column, order); }));
            }
        }
        w.EditSearch->clear();
        for (const QChar c : QStringLiteral("Фамилия123"))
            f.holds[QStringLiteral("typing a search, a key:")].push_back(blocking([&] { w.EditSearch->insert(QString(c)); }));
        for (int k = 0; k < 5; ++k)
            f.holds[QStringLiteral("typing a search, a key:")].push_back(blocking([&] { w.EditSearch->backspace(); }));
        w.EditSearch->clear();
        for (const int index : {1, 2, 0})
            f.holds[QStringLiteral("choosing a test in the filter:")].push_back(
                blocking([&] { w.ComboTestFilter->setCurrentIndex(index); }));
        // The question analysis and the charts follow the rows shown while they are looked at.
        for (const auto &[panel, name] : {std::pair{static_cast<QWidget *>(w.Analysis), "the analysis open"},
                                          std::pair{static_cast<QWidget *>(w.ChartsTab), "the charts open"}}) {
            std::vector<double> &times = f.holds[QStringLiteral("filtering, %1:").arg(QLatin1String(name))];
            times.push_back(blocking([&] { w.Tabs->setCurrentWidget(panel); }));
            for (const int index : {1, 0})
                times.push_back(blocking([&] { w.ComboTestFilter->setCurrentIndex(index); }));
            times.push_back(blocking([&] { w.EditSearch->insert(QStringLiteral("Ф")); }));
            times.push_back(blocking([&] { w.EditSearch->clear(); }));
        }
        w.Tabs->setCurrentIndex(0);
    }
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--renew-checkpoints") == 0) {
        QCoreApplication child(argc, argv);
        return renewCheckpoints(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    }
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true); // the journal's settings apart from the user's
    MessageBox::setTestMode(true);
    // The charts are timed as they are drawn: without the library there would be none.
    GraphicsModule::setPath(QStringLiteral(LAB_GRAPHICS_MODULE));
    if (!GraphicsModule::get(nullptr, GraphicsModule::Tell::Once)) {
        std::fprintf(stderr, "the library of charts cannot be loaded: %s\n", qPrintable(GraphicsModule::failure()));
        return 1;
    }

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
            std::printf("  %-40s %7.1f ms\n", "first reading, until shown:", f.loadMs);
            std::printf("  %-40s %7.2f %% of a core over %d s (goal: at most %.0f %%)\n", "idle:", f.idlePercent,
                        IdleSeconds, IdleGoalPercent);
            std::printf("  %-40s %7.2f %% of a core over %d s, the table reset %d times (goal: never)\n",
                        "a lesson, a checkpoint each 250 ms:", f.lessonPercent, LessonSeconds, f.lessonResets);
            print(QStringLiteral("new result, until in the table:"), f.newResult);
            double heldMedian = 0;
            QString heldMost;
            for (const auto &[what, times] : f.holds) {
                print(what, times);
                if (median(times) > heldMedian) {
                    heldMedian = median(times);
                    heldMost = what;
                }
            }
            std::printf("  %s median %6.1f ms (%s; goal: at most %.0f ms)\n",
                        label(QStringLiteral("longest hold of the window:")).constData(), heldMedian,
                        heldMost.chopped(1).toUtf8().constData(), BlockGoalMs);
            const bool met = f.idlePercent <= IdleGoalPercent && f.lessonResets == 0
                && median(f.newResult) <= NewResultGoalMs && heldMedian <= BlockGoalMs;
            std::printf("  %s\n", met ? "goals met" : "GOAL MISSED");
            ok = ok && met;
        }
        setProgramDirForTests(QString());
    }
    return ok ? 0 : 1;
}
