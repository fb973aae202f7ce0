#include "AppIcon.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>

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
    // One size, decoded as PNG straight away: the window system is handed
    // every size an icon has when the first window is created, and a file of
    // no stated format makes Qt load its image plugins to look at it.
    const QImage image(QStringLiteral(":/icons/") + iconName(program) + QStringLiteral(".png"), "png");
    QIcon result;
    result.addPixmap(QPixmap::fromImage(image));
    return result;
}

void setForApplication(Program program)
{
    QApplication::setWindowIcon(icon(program));
}

} // namespace AppIcon
