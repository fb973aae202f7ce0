#pragma once

#include <QToolButton>

class QAbstractButton;

// A picture or number button that works without a mouse: Tab reaches it,
// Return, Enter and Space press it, and a frame that shows on any colour marks
// it while it has the focus. A click does not take the focus from where it is.
class KeyButton : public QToolButton {
    Q_OBJECT
public:
    explicit KeyButton(QWidget *parent = nullptr);

    // Return and Enter press button as Space does, whether or not it is a
    // window's default button.
    static void pressOnReturn(QAbstractButton *button);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
