// Writes one record through the programs' own file code, in a process of its
// own, so that tests can run many writers at once, a writer under another
// user, or one killed at a chosen step. Prints the path written, or the error
// box's text; exits 0 or 1 (2 on bad arguments).
//
//   lab_write_probe [options] results <program folder> <surname> <marker>
//       a result record of the surname, ended at 12:00:00, its Procent = marker
//       and every other byte i = (151 i + 73 marker + 17) mod 256, so that a
//       check can compare every byte of a file with what its writer meant
//   lab_write_probe [options] test <path> <marker>
//       a test record whose every byte is the marker (0..255), in place of path
//
// Options:
//   --start-at <ms>     waits until that many milliseconds since the epoch, so
//                       that writers started one by one write at the same moment
//   --no-atomic-naming  behaves as on a folder without links or no-replace renames
//   --die-at <step>     kills itself with SIGKILL at created, written or naming

#include "FileNames.h"
#include "FileSizeSignal.h"
#include "RecordFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTextStream>
#include <QThread>

#include <csignal>
#include <cstring>

namespace {

// Every byte of the record tells its writer and its own place: two writers'
// records differ in every byte, and a piece moved within a file shows.
TRezult markedRecord(const QString &surname, int marker)
{
    TRezult r;
    auto *bytes = reinterpret_cast<unsigned char *>(&r);
    for (std::size_t i = 0; i < sizeof r; ++i)
        bytes[i] = static_cast<unsigned char>((151 * i + 73 * static_cast<unsigned>(marker) + 17) % 256);
    r.Fam.assign(surname);
    r.Procent = marker;
    return r;
}

WriteStep dieAt = WriteStep::Created;

void dieAtStep(WriteStep step)
{
    if (step == dieAt)
        std::raise(SIGKILL);
}

} // namespace

int main(int argc, char **argv)
{
    ignoreFileSizeSignal();
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    QTextStream out(stdout);

    while (args.size() > 1 && args.at(1).startsWith(QLatin1String("--"))) {
        const QString option = args.takeAt(1);
        if (option == QLatin1String("--no-atomic-naming")) {
            RecordFileTesting::setAtomicNaming(false);
        } else if (option == QLatin1String("--start-at") && args.size() > 1) {
            const qint64 at = args.takeAt(1).toLongLong();
            const qint64 wait = at - QDateTime::currentMSecsSinceEpoch();
            if (wait > 0)
                QThread::msleep(static_cast<unsigned long>(wait));
        } else if (option == QLatin1String("--die-at") && args.size() > 1) {
            const QString step = args.takeAt(1);
            dieAt = step == QLatin1String("written") ? WriteStep::Written
                    : step == QLatin1String("naming") ? WriteStep::Naming
                                                      : WriteStep::Created;
            RecordFileTesting::setStepHook(&dieAtStep);
        } else {
            return 2;
        }
    }

    try {
        if (args.size() == 5 && args.at(1) == QLatin1String("results")) {
            const TRezult r = markedRecord(args.at(3), args.at(4).toInt());
            out << writeResults(resultsFilePath(args.at(2), args.at(3), QTime(12, 0, 0),
                                                QLocale(QLocale::Russian)),
                                r)
                << '\n';
            return 0;
        }
        if (args.size() == 4 && args.at(1) == QLatin1String("test")) {
            TTest t = zeroRecord<TTest>();
            std::memset(&t, args.at(3).toInt(), sizeof t);
            writeTest(args.at(2), t);
            out << args.at(2) << '\n';
            return 0;
        }
    } catch (const FileError &e) {
        out << e.boxText() << '\n';
        return 1;
    }
    return 2;
}
