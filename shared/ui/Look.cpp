/*
 * Sets up the application's translators and font substitutes, and gives windows their fonts and
 * text colours. font() names a typeface that may be missing; the substitutes registered by
 * setUpApplication() then stand in for it.
 */
#include "Look.h"

#include "QtWords.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QPalette>
#include <QTranslator>
#include <QWidget>

namespace Look {

void setUpApplication(QApplication &app)
{
    // Searched last: Qt's own translations first, then the words they lack.
    QApplication::installTranslator(new QtWords(&app));
    auto *translator = new QTranslator(&app);
    // If the file cannot be loaded, QtWords alone is installed here.
    if (translator->load(QStringLiteral("qtbase_ru"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                                QStringLiteral("DejaVu Sans")});
}

QFont font(int points, bool bold, bool italic)
{
    QFont f(QStringLiteral("MS Sans Serif"), points);
    f.setStyleHint(QFont::SansSerif);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

// Labels, buttons and edit boxes read different palette roles, so all three are set, for the
// disabled state too.
void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

} // namespace Look
