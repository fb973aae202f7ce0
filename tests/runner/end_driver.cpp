// Takes a new attempt through the real testing window, headless, in a process
// of its own, and ends it; killed with SIGKILL at one moment of the end:
//
//   lab_end_driver <program folder> <test file> <moment>
//
//   reporting the text report's temporary file exists, still empty; no
//             results file yet
//   created   the text report is whole; the results file's temporary file
//             exists, still empty
//   written   every byte of it is on disk, no final name yet
//   named     the final name holds it, the temporary name too
//   report    the report window is on screen
//
// It never exits by itself: an exit code means the moment never came.

#include "AttemptKeeper.h"
#include "LocalExam.h"
#include "MessageBox.h"
#include "ProgramDir.h"
#include "RecordFile.h"
#include "RegimTesta.h"
#include "Otchet.h"
#include "Ticker.h"

#include <QApplication>
#include <QTimer>

#include <csignal>
#include <unistd.h>

namespace {

WriteStep dieAt = WriteStep::Created;
int passesLeft = 0; // of dieAt, before the one to die at

void dieAtStep(WriteStep step)
{
    if (step == dieAt && passesLeft-- == 0)
        ::kill(::getpid(), SIGKILL);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    setProgramDirForTests(args.at(1));
    MessageBox::setTestMode(true);
    Ticker::setManualForTests(true);
    const QString moment = args.at(3);

    LocalExam::install();
    auto opened = TFormRegimTesta::open(Registration{args.at(2), QStringLiteral("Кузнецова"),
                                                     QStringLiteral("Анна"), QStringLiteral("Сергеевна")},
                                        nullptr);
    if (!opened)
        return 4;
    TFormRegimTesta &window = *opened;
    window.show();
    window.SpeedButtonNextClick();
    window.SpeedButtonNextClick();
    LocalExam::lastServer()->keeper()->flush(); // the attempt is kept before its end begins

    QTimer watch;
    if (moment == QLatin1String("report")) {
        QObject::connect(&watch, &QTimer::timeout, [&window] {
            if (window.FormOtchet && window.FormOtchet->isVisible())
                ::kill(::getpid(), SIGKILL);
        });
        watch.start(0);
    } else {
        // The text report is written first, the results file second.
        passesLeft = moment == QLatin1String("reporting") ? 0 : 1;
        dieAt = moment == QLatin1String("created") || moment == QLatin1String("reporting") ? WriteStep::Created
                : moment == QLatin1String("written") ? WriteStep::Written
                : moment == QLatin1String("named")   ? WriteStep::Named
                                                     : WriteStep::Removing;
        RecordFileTesting::setStepHook(&dieAtStep);
    }
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    window.SpeedButtonEndTestClick();
    return 3;
}
