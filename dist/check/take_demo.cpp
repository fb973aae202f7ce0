// Takes a test once, through the runner's own windows, against an installed
// program folder, as the user who runs it: registration, the draw, an answer
// at every position (the variant driverChoice gives), ending the test and the
// report; the attempt's keeper writes the results file and the text report.
// The package check runs it as students. Boxes and the file dialog are
// answered through the programs' seams, so it needs no display
// (QT_QPA_PLATFORM=offscreen).
//
//   lab_take_demo [--test NAME] [--leave-after N] [--continue] [--shown FILE]
//                 <program folder> <surname> <name> <patronymic>
//
// --test names the test file in Tests/ (Demo.tst by default). Prints the
// results file's and the text report's paths and exits 0, or prints every box
// shown and exits 1. With --leave-after it answers N positions and ends its
// own process with the attempt running, as a window killed mid-test does;
// with --continue it answers Yes when asked to continue such an attempt and
// answers from the position it stood at. With --shown it writes into FILE
// what the report window showed: its list's lines, then the line under it.

#include "DriverChoice.h"
#include "FileDialog.h"
#include "MessageBox.h"
#include "Otchet.h"
#include "ProgramDir.h"
#include "Registraciy.h"
#include "Ticker.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QTextStream out(stdout);
    QString testName = QStringLiteral("Demo.tst");
    int leaveAfter = 0;
    bool continuing = false;
    QString shownFile;
    while (args.size() > 4 && args.first().startsWith(QLatin1String("--"))) {
        const QString option = args.takeFirst();
        if (option == QLatin1String("--continue")) {
            continuing = true;
            continue;
        }
        const QString value = args.takeFirst();
        if (option == QLatin1String("--test"))
            testName = value;
        else if (option == QLatin1String("--leave-after") && value.toInt() > 0)
            leaveAfter = value.toInt();
        else if (option == QLatin1String("--shown"))
            shownFile = value;
        else
            args.clear();
    }
    if (args.size() != 4) {
        out << "usage: lab_take_demo [--test NAME] [--leave-after N] [--continue] [--shown FILE] "
               "<program folder> <surname> <name> <patronymic>\n";
        return 2;
    }
    setProgramDirForTests(args.at(0));
    MessageBox::setTestMode(true);
    FileDialog::setTestMode(true);
    Ticker::setManualForTests(true);

    TFormVxod registration;
    registration.show();
    registration.EditFam->setText(args.at(1));
    registration.EditName->setText(args.at(2));
    registration.EditOtch->setText(args.at(3));
    FileDialog::setNextFileName(testsDir() + QLatin1Char('/') + testName);

    QString resultsPath, reportPath;
    int answered = 0;
    // The testing window and the report open modally; each step runs once
    // the window before it has opened. The registration may spin the event
    // loop before the testing window is there (a box, a slow folder): the
    // steps wait for it, and stop waiting when the registration is over.
    QTimer waitForTesting;
    QObject::connect(&waitForTesting, &QTimer::timeout, [&] {
        TFormRegimTesta *testing = registration.FormRegimTesta;
        if (!testing || !testing->isVisible()) {
            if (!registration.isVisible())
                waitForTesting.stop();
            return;
        }
        waitForTesting.stop();
        Attempt &attempt = testing->attempt();
        const int kol = attempt.test().Kol;
        for (int p = std::max(1, attempt.Tek); p <= kol; ++p) {
            testing->RadioButtonVar[driverChoice(p) - 1]->click();
            if (p < kol)
                testing->SpeedButtonNext->click();
            if (p == leaveAfter) {
                // The keeper has each answer once the move returns.
                out << "left at position " << attempt.DanoOtvetov << '\n';
                out.flush();
                std::_Exit(attempt.DanoOtvetov == leaveAfter + 1 ? 0 : 1);
            }
        }
        answered = attempt.DanoOtvetov;
        MessageBox::setNextAnswer(MessageBox::Answer::Yes);
        // testing by value: when the end is refused no report opens, and this
        // runs after the step that started it has returned.
        QTimer::singleShot(0, [&, testing] {
            if (TFormOtchet *report = testing->FormOtchet) {
                resultsPath = report->resultsPath();
                reportPath = report->textReportPath();
                if (!shownFile.isEmpty()) {
                    QFile file(shownFile);
                    if (file.open(QIODevice::WriteOnly)) {
                        QTextStream shown(&file);
                        for (int i = 0; i < report->ListBoxResult->count(); ++i)
                            shown << report->ListBoxResult->item(i)->text() << '\n';
                        shown << report->Label1->text()
                              << (report->LabelProcent->isVisible() ? report->LabelProcent->text() : QString())
                              << '\n';
                    }
                }
                report->ButtonExit->click();
            }
        });
        testing->SpeedButtonEndTest->click();
        if (!testing->FormOtchet) { // the end was refused: its box is printed below
            testing->MozhnoZakryt = true;
            testing->reject();
        }
    });
    waitForTesting.start(0);
    if (continuing)
        MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    registration.ButtonNext->click();

    const QStringList shown = MessageBox::takeShownTexts();
    if (resultsPath.isEmpty() || reportPath.isEmpty() || answered == 0) {
        out << "answered " << answered << "; boxes shown:\n";
        for (const QString &text : shown)
            out << "  " << text << '\n';
        return 1;
    }
    out << resultsPath << '\n' << reportPath << '\n';
    return 0;
}
