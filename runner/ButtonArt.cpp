/*
 * Paints the pictures for the buttons and the clock at whatever size is asked. The bars start as a
 * pixmap of one colour, over which words, arrow and the drawn figure are laid in white. Nearly all
 * measures are fractions of the height, so the height sets the scale and the width only the room
 * for the words.
 */
#include "ButtonArt.h"

#include <QPainter>
#include <QPainterPath>

namespace ButtonArt {
namespace {

const QColor Green(0, 128, 0);
const QColor Blue(0, 0, 192);
const QColor Red(192, 0, 0);

QPixmap bar(const QSize &size, const QColor &colour)
{
    QPixmap pixmap(size);
    pixmap.fill(colour);
    return pixmap;
}

// Leaves its bold font and white pen set on the painter. The size is in pixels, so the text
// follows the button's height and not the screen's resolution.
void words(QPainter &p, const QRectF &area, const QString &text, int pixelSize)
{
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(pixelSize);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(area, Qt::AlignCenter, text);
}

void arrow(QPainter &p, const QPointF &tip, qreal length, qreal half, bool left)
{
    // The base lies to the right of the tip for an arrow pointing left, and to the left of it for
    // one pointing right.
    const qreal dir = left ? 1 : -1;
    QPainterPath path;
    path.moveTo(tip);
    path.lineTo(tip.x() + dir * length, tip.y() - half);
    path.lineTo(tip.x() + dir * length, tip.y() + half);
    path.closeSubpath();
    p.fillPath(path, Qt::white);
}

// A green bar with a white arrow at the side it points to and the word beside it.
QPixmap arrowBar(const QSize &size, const QString &word, bool left)
{
    QPixmap pixmap = bar(size, Green);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal h = size.height();
    // Example for 120 × 24: pointing left, the arrow spans 4 to 14.8 and the word's area 16 to
    // 118; pointing right, the word has 2 to 104 and the arrow 105.2 to 116. The two never
    // overlap.
    const qreal wordLeft = left ? h * 0.5 + 4 : 2;
    words(p, QRectF(wordLeft, 0, size.width() - h * 0.5 - 6, h), word, int(h * 0.45));
    arrow(p, QPointF(left ? 4 : size.width() - 4, h / 2), h * 0.45, h * 0.3, left);
    return pixmap;
}

} // namespace

QPixmap previous(const QSize &size)
{
    return arrowBar(size, QStringLiteral("Предыдущий"), true);
}

QPixmap next(const QSize &size)
{
    return arrowBar(size, QStringLiteral("Следующий"), false);
}

QPixmap help(const QSize &size)
{
    QPixmap pixmap = bar(size, Blue);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal h = size.height();
    // The question mark is centred in a square at the left end; the word takes the rest, up to 2
    // pixels from the right edge.
    words(p, QRectF(0, 0, h, h), QStringLiteral("?"), int(h * 0.8));
    words(p, QRectF(h - 2, 0, size.width() - h, h), QStringLiteral("Помощь"), int(h * 0.5));
    return pixmap;
}

QPixmap endTest(const QSize &size)
{
    QPixmap pixmap = bar(size, Red);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal h = size.height();
    // A running figure: head, leaning body, arms and legs in stride.
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::white);
    // All the points lie within the square of side h at the left, which is why the words begin at
    // h.
    p.drawEllipse(QPointF(h * 0.6, h * 0.2), h * 0.12, h * 0.12);
    const QPointF neck(h * 0.5, h * 0.38), hip(h * 0.35, h * 0.65);
    p.drawLine(neck, hip);
    p.drawLine(neck, QPointF(h * 0.8, h * 0.5));
    p.drawLine(neck, QPointF(h * 0.2, h * 0.45));
    p.drawLine(hip, QPointF(h * 0.7, h * 0.92));
    p.drawLine(hip, QPointF(h * 0.05, h * 0.85));
    words(p, QRectF(h, 0, size.width() - h - 1, h), QStringLiteral("Завершить тестирование"),
          int(h * 0.45));
    return pixmap;
}

QPixmap clockFace(const QSize &size)
{
    QPixmap pixmap(size);
    // The corners outside the circle stay transparent and let the background show.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The shorter side sets the radius, and the pixel taken off keeps the outline inside the
    // picture. For 30 × 24 the radius is 11 around (15, 12), and the hands end at (15, 3.75) and
    // (20.5, 12), showing three o'clock.
    const qreal r = std::min(size.width(), size.height()) / 2.0 - 1;
    const QPointF c(size.width() / 2.0, size.height() / 2.0);
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(Qt::white);
    p.drawEllipse(c, r, r);
    p.drawLine(c, QPointF(c.x(), c.y() - r * 0.75));
    p.drawLine(c, QPointF(c.x() + r * 0.5, c.y()));
    return pixmap;
}

} // namespace ButtonArt
