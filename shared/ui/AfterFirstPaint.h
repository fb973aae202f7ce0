#pragma once

#include <functional>

class QWidget;

// Runs work once window has been painted on screen for the first time, for
// what its first look does not need (an icon that shows only later, say), so
// that the window is on screen sooner. Work that never ran by then is dropped
// with the window.
void afterFirstPaint(QWidget *window, std::function<void()> work);
