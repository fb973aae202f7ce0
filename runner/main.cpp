#include "FileSizeSignal.h"
#include "Look.h"
#include "Registraciy.h"

#include <QApplication>

int main(int argc, char **argv)
{
    ignoreFileSizeSignal();
    QApplication app(argc, argv);
    Look::setUpApplication(app);
    TFormVxod FormVxod;
    FormVxod.show();
    return app.exec();
}
