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
    // With arguments the journal runs for scripts: no window and no display,
    // so the arguments are looked at before any application object exists.
    if (argc > 1) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Итоги тестирования"));
        QTextStream out(stdout);
        QTextStream err(stderr);
        return journal::headlessMain(QCoreApplication::arguments().mid(1), out, err);
    }
    returnBigBlocksWhenFreed(); // the attempt detail enlarges pictures
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Итоги тестирования"));
    Look::setUpApplication(app);
    AppIcon::setForApplication(AppIcon::Program::Journal);
    JournalWindow window;
    window.show();
    return app.exec();
}
