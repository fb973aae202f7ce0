#pragma once

#include <QLabel>

// A question's picture that can be enlarged: a click, or Enter or Space while
// it has the focus, asks for it. It takes part in the Tab order, shows a hand
// cursor and a tooltip that says so, and a focus frame when the keyboard is on it.
class PictureLabel : public QLabel {
    Q_OBJECT
public:
    explicit PictureLabel(QWidget *parent = nullptr);

    static const QString Hint;

signals:
    void enlargeRequested();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
