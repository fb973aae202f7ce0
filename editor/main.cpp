#include "Look.h"
#include "MainVopros.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Look::setUpApplication(app);
    TFormMainVopros FormMainVopros;
    FormMainVopros.show();
    return app.exec();
}
