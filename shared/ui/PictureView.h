#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

// A picture filling the widget. Until the sharp picture is there, a small
// preview is scaled up as it is painted (span by span, with no full-size copy
// in memory); without either it shows the window's colour.
class PictureView : public QWidget {
    Q_OBJECT
public:
    explicit PictureView(QWidget *parent = nullptr);

    void setPreview(const QImage &preview);
    // Takes the picture over without copying its pixels; the preview goes.
    void setPicture(QImage &&picture);
    void clear();

    // The sharp picture, null until it is set.
    const QPixmap &pixmap() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_preview;
    QPixmap m_picture;
};
