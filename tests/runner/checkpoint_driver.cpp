// Runs one attempt through the runner's own code, without a window, in a
// process of its own, so that a test can kill it with SIGKILL at any moment:
//
//   lab_checkpoint_driver <program folder> <test file> <seed> <log file>
//
// It takes up the kept attempt of its student when there is one, else starts
// a new one with the seeded draw; then it makes random moves, selections and
// ticks (never running out of time) until it is killed. Every line of the log
// reaches the file before the next step:
//   begun new | resumed <serial> <summary>
//   state <serial> <summary>   the checkpoint about to be handed to the writer
//   written <serial>           that checkpoint is on disk

#include "AttemptKeeper.h"
#include "CheckpointSummary.h"
#include "Continuation.h"
#include "ProgramDir.h"
#include "RecordingDisplay.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace {

int logFd = -1;

void logLine(const QString &line)
{
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    if (::write(logFd, bytes.constData(), std::size_t(bytes.size())) != bytes.size())
        ::_exit(4);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 2;
    setProgramDirForTests(args.at(1));
    const QString testPath = args.at(2);
    const auto seed = args.at(3).toUInt();
    logFd = ::open(QFile::encodeName(args.at(4)).constData(),
                   O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (logFd < 0)
        return 2;

    const AttemptKeeper::Student student{QStringLiteral("Кузнецова"), QStringLiteral("Анна"),
                                         QStringLiteral("Сергеевна")};
    RecordingDisplay display;
    Attempt attempt(display, seed);
    if (attempt.loadTest(testPath))
        return 2;
    const continuation::Found found =
        continuation::find(rezultDir(), reportDir(), student.fam, student.name, student.otch, attempt.test(), AttemptKeeper::accountName());
    std::optional<TCheckpoint> continued;
    if (found.kind == continuation::Found::Kind::Offer) {
        continued = found.cp;
        attempt.resume(continuation::kept(found.cp));
        logLine(QStringLiteral("resumed %1 %2").arg(found.cp.Serial).arg(checkpointSummary(found.cp)));
    } else {
        attempt.begin();
        logLine(QStringLiteral("begun new"));
    }
    AttemptKeeper keeper(attempt, student, QFileInfo(testPath).fileName(), rezultDir(), continued);
    QObject::connect(&keeper.writer(), &CheckpointWriter::written, &keeper,
                     [](quint64 serial, const QString &error) {
                         if (!error.isEmpty())
                             ::_exit(5);
                         logLine(QStringLiteral("written %1").arg(serial));
                     },
                     Qt::DirectConnection);
    const auto save = [&] {
        logLine(QStringLiteral("state %1 %2")
                    .arg(keeper.snapshot().Serial + 1)
                    .arg(checkpointSummary(keeper.snapshot())));
        keeper.save();
    };
    save();

    std::mt19937 random(seed * 7919u + 1u);
    const qint64 limit = qint64(attempt.test().KolMin) * 60 - 1;
    for (int step = 0; step < 1000000; ++step) {
        switch (random() % 6) {
        case 0:
            display.choose(int(random() % 4) + 1);
            break;
        case 1:
        case 2:
            attempt.SpeedButtonNextClick();
            break;
        case 3:
            attempt.SpeedButtonPredClick();
            break;
        case 4:
            attempt.SpeedButton2Click(int(random() % std::min(attempt.Tek + 1, int(attempt.test().Kol))) + 1);
            break;
        default:
            if (attempt.clockSeconds() < limit) {
                attempt.TimerTestTimer();
                if (attempt.clockSeconds() % AttemptKeeper::EverySeconds != 0)
                    continue; // the keeper writes on every 15th second only
            }
            break;
        }
        display.messages.clear();
        save();
        ::usleep(200);
    }
    return 3;
}
