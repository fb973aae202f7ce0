#include "Headless.h"
#include "JournalWindow.h"
#include "FileSizeSignal.h"
#include "FreedMemory.h"
#include "AppIcon.h"
#include "Look.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv)
{
    ignoreFileSizeSignal();
    // The window's attempt detail enlarges pictures, and the command line's
    // reading frees big blocks (the text reports' names) before the results
    // are gathered: either would raise glibc's bounds, and the memory freed
    // would stay resident (36 MB more at the peak for 100,000 results).
    returnBigBlocksWhenFreed();
    // With arguments the journal runs for scripts: no window and no display,
    // so the arguments are looked at before any application object exists.
    if (argc > 1) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Итоги тестирования"));
        QTextStream out(stdout);
        QTextStream err(stderr);
        return journal::headlessMain(QCoreApplication::arguments().mid(1), out, err);
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Итоги тестирования"));
    Look::setUpApplication(app);
    AppIcon::setForApplication(AppIcon::Program::Journal);
    JournalWindow window;
    window.show();
    return app.exec();
}
