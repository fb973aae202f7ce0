/*
 * Makes buttons answer to Return and Enter in two ways that share one key test: KeyButton handles
 * the key itself, while pressOnReturn() attaches an event filter to any other button. In both, a
 * held key clicks once, because its repeats are swallowed.
 */
#include "KeyButton.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPainter>

namespace {

// The keypad's Enter arrives with KeypadModifier set, so that flag is masked out; Ctrl+Return does
// not count.
bool isReturn(const QKeyEvent *event)
{
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
           && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Presses the button it watches on Return or Enter.
class ReturnPresses : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            auto *button = qobject_cast<QAbstractButton *>(watched);
            if (button && isReturn(key)) {
                if (!key->isAutoRepeat() && button->isEnabled())
                    button->click();
                // Consumed even when nothing was clicked, so that the key does not go on to a
                // dialog's default button.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

KeyButton::KeyButton(QWidget *parent) : QToolButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
}

void KeyButton::pressOnReturn(QAbstractButton *button)
{
    button->installEventFilter(new ReturnPresses(button));
}

void KeyButton::keyPressEvent(QKeyEvent *event)
{
    if (isReturn(event)) {
        event->accept();
        if (!event->isAutoRepeat())
            click();
        return;
    }
    QToolButton::keyPressEvent(event);
}

void KeyButton::paintEvent(QPaintEvent *event)
{
    QToolButton::paintEvent(event);
    if (!hasFocus())
        return;
    // The picture covers the style's own focus frame: a white line under a
    // dashed black one shows on the green, red and blue bars alike.
    QPainter painter(this);
    // A one-pixel pen reaches one pixel past the rectangle's size: a 40 × 30 button gets columns 1
    // to 38 and rows 1 to 28, leaving a one-pixel margin.
    const QRect frame = rect().adjusted(1, 1, -2, -2);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(frame);
    painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
    painter.drawRect(frame);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(frame.adjusted(1, 1, -1, -1));
}
