// The start-up benchmark's reference: the least a Qt Widgets program does to
// put a window on screen, one label in a window of its own.

#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Регистрация пользователя"));
    label.show();
    return app.exec();
}
