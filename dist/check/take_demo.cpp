// Takes the demo test once, through the runner's own windows, against an
// installed program folder, as the user who runs it: registration, the draw,
// an answer at every position, ending the test and the report, which writes
// the results file and the text report. The package check runs it as
// students. Boxes and the file dialog are answered through the programs'
// seams, so it needs no display (QT_QPA_PLATFORM=offscreen).
//
//   lab_take_demo <program folder> <surname> <name> <patronymic>
//
// Prints the results file's and the text report's paths and exits 0, or
// prints every box shown and exits 1.

#include "FileDialog.h"
#include "MessageBox.h"
#include "Otchet.h"
#include "ProgramDir.h"
#include "Registraciy.h"
#include "Ticker.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream out(stdout);
    if (args.size() != 5) {
        out << "usage: lab_take_demo <program folder> <surname> <name> <patronymic>\n";
        return 2;
    }
    setProgramDirForTests(args.at(1));
    MessageBox::setTestMode(true);
    FileDialog::setTestMode(true);
    Ticker::setManualForTests(true);

    TFormVxod registration;
    registration.show();
    registration.EditFam->setText(args.at(2));
    registration.EditName->setText(args.at(3));
    registration.EditOtch->setText(args.at(4));
    FileDialog::setNextFileName(testsDir() + QStringLiteral("/Demo.tst"));

    QString resultsPath, reportPath;
    int answered = 0;
    // The testing window and the report open modally; each step runs once
    // the window before it has opened.
    QTimer::singleShot(0, [&] {
        TFormRegimTesta *testing = registration.FormRegimTesta;
        if (!testing)
            return;
        Attempt &attempt = testing->attempt();
        const int kol = attempt.test().Kol;
        for (int p = 1; p <= kol; ++p) {
            testing->RadioButtonVar[(p - 1) % 4]->click();
            if (p < kol)
                testing->SpeedButtonNext->click();
        }
        answered = attempt.DanoOtvetov;
        MessageBox::setNextAnswer(MessageBox::Answer::Yes);
        QTimer::singleShot(0, [&] {
            if (TFormOtchet *report = testing->FormOtchet) {
                resultsPath = report->resultsPath();
                reportPath = report->textReportPath();
                report->ButtonExit->click();
            }
        });
        testing->SpeedButtonEndTest->click();
    });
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
