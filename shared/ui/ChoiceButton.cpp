/*
 * Adds keyboard handling to radio buttons that share a parent and keeps each of them reachable by
 * Tab. The handlers for checking and focus call the base class first and then restore StrongFocus
 * on every sibling. Arrow keys follow the order of the parent's child list, not the layout on
 * screen.
 */
#include "ChoiceButton.h"

#include <QKeyEvent>

ChoiceButton::ChoiceButton(const QString &text, QWidget *parent) : QRadioButton(text, parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

QList<ChoiceButton *> ChoiceButton::siblings() const
{
    if (!parentWidget())
        return {};
    return parentWidget()->findChildren<ChoiceButton *>(QString(), Qt::FindDirectChildrenOnly);
}

void ChoiceButton::keepEveryTabStop()
{
    for (ChoiceButton *button : siblings())
        button->setFocusPolicy(Qt::StrongFocus);
}

void ChoiceButton::checkStateSet()
{
    QRadioButton::checkStateSet();
    keepEveryTabStop();
}

void ChoiceButton::focusInEvent(QFocusEvent *event)
{
    QRadioButton::focusInEvent(event);
    keepEveryTabStop();
}

void ChoiceButton::keyPressEvent(QKeyEvent *event)
{
    // Keypad keys carry KeypadModifier, so it is ignored; with Ctrl, Shift or Alt the switch gets
    // 0 and the base class handles the key.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    int step = 0;
    switch (plain ? event->key() : 0) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        // Repeats of a held key are swallowed without another click.
        if (!event->isAutoRepeat())
            click();
        return;
    case Qt::Key_Down:
    case Qt::Key_Right:
        step = 1;
        break;
    case Qt::Key_Up:
    case Qt::Key_Left:
        step = -1;
        break;
    default:
        QRadioButton::keyPressEvent(event);
        return;
    }
    event->accept();
    const QList<ChoiceButton *> all = siblings();
    // With three buttons, Down on the last gives 2 + 1 = 3 and stops. Without a parent the list is
    // empty and indexOf() gives -1, so neither step reaches a button.
    const int to = all.indexOf(this) + step;
    if (to < 0 || to >= all.size())
        return; // the first and the last stay where they are
    all.at(to)->setFocus(Qt::OtherFocusReason);
    all.at(to)->click();
}
