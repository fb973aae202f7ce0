#include "ConvertCommand.h"
#include "FileSizeSignal.h"
#include "AppIcon.h"
#include "Look.h"
#include "MainVopros.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    ignoreFileSizeSignal();
    // Converting needs no display, so it is decided before any window system
    // is asked for.
    if (ConvertCommand::requested(argc, argv)) {
        QCoreApplication app(argc, argv);
        QTextStream err(stderr);
        return ConvertCommand::run(QCoreApplication::arguments(), err);
    }
    QApplication app(argc, argv);
    Look::setUpApplication(app);
    AppIcon::setForApplication(AppIcon::Program::Editor);
    TFormMainVopros FormMainVopros;
    FormMainVopros.show();
    return app.exec();
}
