#pragma once

#include <QString>

class JournalGraphics;
class QWidget;

// The journal's library of charts and printing (libitogi-grafika.so), loaded
// from the running program's folder the first time a chart, a print preview
// or a PDF is asked for, and kept loaded.
namespace GraphicsModule {

// When the library cannot be loaded, a message box says why (parent: the
// window asking): for an action the teacher chose, every time; for charts,
// which follow the rows shown, only if nothing has said it before.
enum class Tell { Always, Once };

// The library's graphics, or null when it cannot be loaded.
JournalGraphics *get(QWidget *parent, Tell tell);

// Why it could not be loaded, in words; empty when it was, or was not tried.
QString failure();

// The library's file: beside the running program unless set (tests and tools
// that are not in the program folder; an empty path restores that). Setting
// it forgets what was loaded and told.
QString path();
void setPath(const QString &path);

} // namespace GraphicsModule
