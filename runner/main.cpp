#include "Registraciy.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TFormVxod FormVxod;
    FormVxod.show();
    return app.exec();
}
