#include "AppIcon.h"

#include <QApplication>
#include <QDir>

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
    // The build renders each icon into :/icons/<size>/ at every size it lists.
    QIcon result;
    const QString file = iconName(program) + QStringLiteral(".png");
    const QDir icons(QStringLiteral(":/icons"));
    for (const QString &size : icons.entryList(QDir::Dirs)) {
        const int pixels = size.toInt();
        result.addFile(icons.filePath(size + QLatin1Char('/') + file), QSize(pixels, pixels));
    }
    return result;
}

void setForApplication(Program program)
{
    QApplication::setWindowIcon(icon(program));
}

} // namespace AppIcon
