#include "AppIcon.h"

#include <QApplication>

namespace AppIcon {
namespace {

// The same names as the icon files the package installs into the hicolor theme.
QString iconName(Program program)
{
    switch (program) {
    case Program::Runner:
        return QStringLiteral("lab-testirovanie-zorvat");
    case Program::Editor:
        return QStringLiteral("lab-testirovanie-kelmis");
    case Program::Journal:
        break;
    }
    return QStringLiteral("lab-testirovanie-itogi");
}

} // namespace

QIcon icon(Program program)
{
    QIcon result;
    const QString name = iconName(program);
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        result.addFile(QStringLiteral(":/icons/%1/%2.png").arg(size).arg(name), QSize(size, size));
    return result;
}

void setForApplication(Program program)
{
    QApplication::setWindowIcon(icon(program));
}

} // namespace AppIcon
