/*
 * Paints the best image at hand: the sharp picture, else the stretched preview, else plain
 * background. Each setter changes that state and schedules a repaint.
 */
#include "PictureView.h"

#include <QPainter>

PictureView::PictureView(QWidget *parent) : QWidget(parent)
{
    // Qt no longer clears the background first, so paintEvent has to cover the widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureView::setPreview(const QImage &preview)
{
    m_preview = preview;
    update();
}

void PictureView::setPicture(QImage &&picture)
{
    m_preview = QImage();
    m_picture = QPixmap::fromImage(std::move(picture));
    update();
}

void PictureView::clear()
{
    m_preview = QImage();
    m_picture = QPixmap();
    update();
}

void PictureView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_picture.isNull()) {
        // Drawn unscaled, so the picture should come in the widget's size.
        painter.drawPixmap(0, 0, m_picture);
    } else if (!m_preview.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), m_preview);
    } else {
        painter.fillRect(rect(), palette().color(QPalette::Window));
    }
}
