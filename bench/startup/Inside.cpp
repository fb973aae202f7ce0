// What the start-up benchmark measures inside a program on its X display:
//
//   bench_startup_inside prepare DIR
//       Writes the attempt's test and photos into DIR (in a process of its
//       own: a photo being made takes memory the attempt does not).
//   bench_startup_inside attempt DIR KEEPER
//       An 80-question attempt with a 4000 x 3000 JPEG photo in every question,
//       in the runner's own windows (registration, then testing) with the
//       attempt's keeper KEEPER copied into DIR (it serves the tests of the
//       folder it is started from): moves through every question and enlarges
//       three pictures, waiting each time until the sharp picture is on screen.
//       Prints the window's and the keeper's peak resident memory, and the
//       most of the keeper's that no other process maps (-1: not readable).
//   bench_startup_inside enlarge DIR RUNS
//       A 24-megapixel progressive JPEG enlarged on the lab screen, interleaved
//       with `djpeg -scale 1/8` of the same file: prints each run's times.
//
// DIR is a folder of the benchmark's own; the photos are written into it once.

#include "BenchPhoto.h"
#include "ProcStatus.h"
#include "EnlargedPicture.h"
#include "ExamLink.h"
#include "FreedMemory.h"
#include "AppIcon.h"
#include "Look.h"
#include "MessageBox.h"
#include "ProgramDir.h"
#include "QuestionPicture.h"
#include "RecordFile.h"
#include "Records.h"
#include "RegimTesta.h"
#include "Registraciy.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QWindow>

#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

namespace {

[[noreturn]] void fail(const char *why)
{
    std::fprintf(stderr, "bench_startup_inside: %s\n", why);
    std::exit(2);
}

// Runs the event loop until done() holds.
template <typename Done>
void waitUntil(Done &&done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // What is still queued (the paint of what just changed) is done too.
    QCoreApplication::processEvents();
}

bool exposed(const QWidget *window)
{
    return window->windowHandle() && window->windowHandle()->isExposed();
}

// The attempt's keeper, once started, and the most of its memory that no
// other process maps, as seen at the steps so far.
QString keeperPid;
qint64 keeperPrivateKb = -1;

// With BENCH_VERBOSE set, the memory at each step goes to standard error.
void step(const char *what)
{
    if (!keeperPid.isEmpty())
        keeperPrivateKb = std::max(keeperPrivateKb, privateKb(keeperPid));
    if (!qEnvironmentVariableIsSet("BENCH_VERBOSE"))
        return;
    const auto mb = [](const char *field) { return statusKb(QStringLiteral("self"), field) / 1024.0; };
    std::fprintf(stderr, "%-24s resident %5.1f MB (heap and stacks %5.1f, files %5.1f, shared %4.1f), peak %5.1f MB\n",
                 what, mb("VmRSS:"), mb("RssAnon:"), mb("RssFile:"), mb("RssShmem:"), mb("VmHWM:"));
    if (!keeperPid.isEmpty())
        std::fprintf(stderr, "%-24s resident %5.1f MB, its own %5.1f MB\n", "  the keeper",
                     statusKb(keeperPid, "VmRSS:") / 1024.0, privateKb(keeperPid) / 1024.0);
}

constexpr int Questions = MaxQuestions;

QString attemptTest(const QString &dir)
{
    return dir + QStringLiteral("/Tests/photos.tst");
}

// The test and its 80 photos: one photo under eighty names, each decoded on
// its own as the attempt reaches it.
int prepare(const QString &dir)
{
    QDir(dir).mkpath(QStringLiteral("Tests"));
    QDir(dir).mkpath(QStringLiteral("Picture"));
    QDir(dir).mkpath(QStringLiteral("Rezult"));
    TTest test = zeroRecord<TTest>();
    test.Kol = Questions;
    test.VsegoVopros = Questions;
    test.KolMin = 90;
    test.NameTest.assign(QStringLiteral("Фотографии"));
    for (int n = 1; n <= Questions; ++n) {
        const QString name = QStringLiteral("photo-%1.jpg").arg(n, 2, 10, QLatin1Char('0'));
        const QString path = dir + QStringLiteral("/Picture/") + name;
        if (!QFileInfo::exists(path)) {
            if (n == 1)
                writePhoto(path, QSize(4000, 3000), false);
            else if (!QFile::copy(dir + QStringLiteral("/Picture/photo-01.jpg"), path))
                fail("cannot copy a photo");
        }
        TVopros &q = test.vopros(n);
        q.Vopros.assign(name);
        for (int k = 1; k <= VariantCount; ++k)
            q.variant(k).assign(QStringLiteral("Ответ %1").arg(k));
        q.PravOtvet = 1 + n % VariantCount;
    }
    writeTest(attemptTest(dir), test);
    return 0;
}

// The keeper this process started: its only child.
QString keeperProcess()
{
    const qint64 self = QCoreApplication::applicationPid();
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(self));
    if (!children.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(children.readAll().simplified().split(' ').value(0));
}

int attempt(const QString &dir, const QString &keeper)
{
    const QString testPath = attemptTest(dir);
    QDir(dir + QStringLiteral("/Rezult")).removeRecursively();
    QDir(dir).mkpath(QStringLiteral("Rezult"));
    // The keeper serves the folder it is started from.
    const QString keeperCopy = dir + QLatin1Char('/') + QLatin1String(ExamLink::KeeperProgram);
    QFile::remove(keeperCopy);
    if (!QFile::copy(keeper, keeperCopy))
        fail("cannot copy the attempt's keeper");
    // As the runner's main does.
    returnBigBlocksWhenFreed();
    int argc = 1;
    char name[] = "Zorvat";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    Look::setUpApplication(app);
    AppIcon::setForApplication(AppIcon::Program::Runner);
    setProgramDirForTests(dir);
    MessageBox::setTestMode(true);

    TFormVxod registration;
    registration.show();
    waitUntil([&] { return exposed(&registration); });
    step("registration on screen");
    std::unique_ptr<TFormRegimTesta> owned = TFormRegimTesta::open(
        {testPath, QStringLiteral("Иванов"), QStringLiteral("Иван"), QStringLiteral("Иванович")}, &registration);
    if (!owned)
        fail("the attempt did not start");
    TFormRegimTesta *testing = owned.get();
    keeperPid = keeperProcess();
    if (keeperPid.isEmpty())
        fail("the keeper is not running");
    testing->QDialog::open();
    waitUntil([&] { return exposed(testing); });
    if (testing->attempt().test().Kol != Questions)
        fail("the attempt did not start");
    step("testing on screen");
    const int enlargeAt[] = {5, 40, 75};
    for (int n = 1; n <= Questions; ++n) {
        if (std::find(std::begin(enlargeAt), std::end(enlargeAt), n) != std::end(enlargeAt)) {
            testing->ImageVoprosClick();
            QPointer<EnlargedPicture> enlarged = testing->FormPicture;
            if (!enlarged)
                fail("the picture was not enlarged");
            step("enlarged window opened");
            waitUntil([&] { return exposed(enlarged); });
            step("enlarged window exposed");
            waitUntil([&] { return enlarged->isDecoded() && exposed(enlarged); });
            step("enlarged");
            enlarged->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
            step("enlarged closed");
        }
        if (n < Questions) {
            testing->SpeedButtonNextClick();
            QCoreApplication::processEvents();
        }
        if (n % 10 == 0)
            step(qPrintable(QStringLiteral("question %1").arg(n)));
    }
    if (!MessageBox::takeShown().isEmpty())
        fail("the attempt showed a message");
    step("the end");
    std::printf("peak-kb %lld %lld %lld\n", statusKb(QStringLiteral("self"), "VmHWM:"),
                statusKb(keeperPid, "VmHWM:"), keeperPrivateKb);
    return 0;
}

double runDjpeg(const QString &photo)
{
    const QByteArray file = QFile::encodeName(photo);
    const char *argv[] = {"djpeg", "-scale", "1/8", "-outfile", "/dev/null", file.constData(), nullptr};
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "djpeg", nullptr, nullptr, const_cast<char **>(argv), environ) != 0)
        fail("cannot run djpeg (Debian package libjpeg-turbo-progs)");
    int status = 0;
    waitpid(pid, &status, 0);
    const double ms = millisecondsSince(timer);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail("djpeg failed");
    return ms;
}

int enlarge(const QString &dir, int runs)
{
    const QString photo = dir + QStringLiteral("/progressive-6000x4000.jpg");
    QDir().mkpath(dir);
    if (!QFileInfo::exists(photo))
        writePhoto(photo, QSize(6000, 4000), true);
    returnBigBlocksWhenFreed();
    int argc = 1;
    char name[] = "Zorvat";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    MessageBox::setTestMode(true);

    // The testing window's size, with the question's picture as the runner has it.
    QWidget owner;
    owner.resize(1019, 459);
    owner.show();
    waitUntil([&] { return exposed(&owner); });
    QString why;
    const QImage preview = loadQuestionPicture(photo, &why);
    if (preview.isNull())
        fail("cannot decode the photo");

    // One of each before the runs, to have the file and the code in memory.
    for (int run = -1; run < runs; ++run) {
        const double djpeg = runDjpeg(photo);
        QElapsedTimer timer;
        timer.start();
        QPointer<EnlargedPicture> window = EnlargedPicture::openOver(&owner, photo, preview);
        if (!window)
            fail("the picture did not open");
        waitUntil([&] { return exposed(window); });
        const double onScreen = millisecondsSince(timer);
        waitUntil([&] { return window->isDecoded(); });
        const double sharp = millisecondsSince(timer);
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        if (run >= 0)
            std::printf("enlarge %.2f %.2f %.2f\n", onScreen, sharp, djpeg);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const QString mode = argc > 2 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QStringLiteral("prepare"))
        return prepare(QString::fromLocal8Bit(argv[2]));
    if (mode == QStringLiteral("attempt") && argc > 3)
        return attempt(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (mode == QStringLiteral("enlarge") && argc > 3)
        return enlarge(QString::fromLocal8Bit(argv[2]), std::max(1, atoi(argv[3])));
    std::fprintf(stderr, "usage: bench_startup_inside prepare DIR | attempt DIR KEEPER | enlarge DIR RUNS\n");
    return 2;
}
