// Opens the journal's window offscreen over a program folder, in a process of
// its own, so that a test can look at it as another user sees it (root reads
// every folder). Prints what the window says, one item a line, and exits 0
// once the folders are read (1 when they never are, 2 on bad arguments).
//
//   journal_window_probe <program folder> <settings file>
//
// Lines:  table <rows>            the journal's table is shown, with its rows
//         empty <text>            the empty journal's words, line breaks as " | "
//         unreadable <text>       the line above the table naming folders not read
//         detail <text>           the line under the table, when shown
//         skipped <path> | <why>  a row of "Пропущенные файлы"

#include "JournalSettings.h"
#include "JournalWindow.h"
#include "MessageBox.h"
#include "ProgramDir.h"
#include "SkippedModel.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableView>
#include <QTextStream>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 3)
        return 2;
    setProgramDirForTests(args.at(1));
    journal::JournalSettings::setFileForTests(args.at(2));
    MessageBox::setTestMode(true);

    JournalWindow w;
    QSignalSpy loaded(&w, &JournalWindow::journalLoaded);
    w.show();
    if (!loaded.wait(60000))
        return 1;
    QApplication::processEvents();

    QTextStream out(stdout);
    const auto line = [](const QString &text) { return QString(text).replace(QLatin1Char('\n'), QStringLiteral(" | ")); };
    if (w.StackJournal->currentWidget() == w.TableJournal)
        out << "table " << w.TableJournal->model()->rowCount() << '\n';
    else
        out << "empty " << line(w.LabelEmpty->text()) << '\n';
    if (w.LabelUnreadable->isVisible())
        out << "unreadable " << line(w.LabelUnreadable->text()) << '\n';
    if (w.LabelDetail->isVisible())
        out << "detail " << line(w.LabelDetail->text()) << '\n';
    for (int r = 0; r < w.Skipped->rowCount(); ++r) {
        out << "skipped " << w.Skipped->index(r, SkippedModel::File).data().toString() << " | "
            << w.Skipped->index(r, SkippedModel::Reason).data().toString() << '\n';
    }
    return 0;
}
