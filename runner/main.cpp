/*
 * Applies the process-wide settings before Qt starts, then sets up the application, shows the
 * first form and runs the event loop.
 */
#include "FileSizeSignal.h"
#include "FreedMemory.h"
#include "AppIcon.h"
#include "Look.h"
#include "Registraciy.h"

#include <QApplication>

int main(int argc, char **argv)
{
    ignoreFileSizeSignal();
    returnBigBlocksWhenFreed();
    QApplication app(argc, argv);
    Look::setUpApplication(app);
    AppIcon::setForApplication(AppIcon::Program::Runner);
    TFormVxod FormVxod;
    FormVxod.show();
    return app.exec();
}
