#include "Look.h"

#include <QPalette>
#include <QWidget>

namespace Look {

QFont font(int points, bool bold, bool italic)
{
    QFont f(QStringLiteral("MS Sans Serif"), points);
    f.setStyleHint(QFont::SansSerif);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

} // namespace Look
