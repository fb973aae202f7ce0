/*
 * Turns a left click or a key press into enlargeRequested and draws the focus frame over the
 * label's own painting. The enlarging itself is left to whoever is connected to the signal.
 */
#include "PictureLabel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

const QString PictureLabel::Hint = QStringLiteral("Щёлкните, чтобы увеличить");

PictureLabel::PictureLabel(QWidget *parent) : QLabel(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setToolTip(Hint);
}

void PictureLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing outside the label, after dragging off it, asks for nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        emit enlargeRequested();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

void PictureLabel::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // A key held down asks once; its repeats are still accepted, so they go no further.
        if (!event->isAutoRepeat())
            emit enlargeRequested();
        event->accept();
        return;
    default:
        QLabel::keyPressEvent(event);
    }
}

void PictureLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    // Around the picture itself, which is drawn from the top-left corner.
    QStylePainter painter(this);
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    // Device pixels become widget units: a 514-pixel-wide pixmap at ratio 2 gets a frame 257 wide.
    const QSize shown = pixmap().isNull() ? size() : pixmap().deviceIndependentSize().toSize();
    frame.rect = QRect(QPoint(0, 0), shown.boundedTo(size()));
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, frame);
}
