#pragma once

#include <QKeyEvent>

// Tab and Shift+Tab move the focus from one control to the next. The key
// filters of display-only boxes let them pass, so that nobody working with the
// keyboard is caught in such a box.
inline bool movesFocus(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
}
