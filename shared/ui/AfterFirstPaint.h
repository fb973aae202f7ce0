#pragma once

#include <functional>

class QWidget;

// Runs work once window has been painted on screen for the first time, for
// what its first look does not need (an icon that shows only later, say), so
// that the window is on screen sooner. A window that is not shown by the time
// the event loop runs has the work done then. Work that has not run when the
// window goes is dropped.
void afterFirstPaint(QWidget *window, std::function<void()> work);
