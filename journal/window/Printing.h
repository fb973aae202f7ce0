#pragma once

#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <functional>

class QPagedPaintDevice;
class QTextDocument;
class QWidget;

// Printing the journal's documents, a seam like the message boxes: the
// preview, from which the teacher prints, is recorded in tests instead of
// shown. The printer itself is in the library of charts and printing
// (GraphicsModule), loaded the first time pages are printed or previewed.
namespace Printing {

// Draws every page on the printer it is given.
using Paint = std::function<void(QPagedPaintDevice *)>;

void preview(QWidget *parent, const QString &title, const Paint &paint,
             QPageLayout::Orientation orientation = QPageLayout::Portrait);
void preview(QWidget *parent, const QString &title, QTextDocument &document,
             QPageLayout::Orientation orientation = QPageLayout::Portrait);

// Whether pages can be printed: the library is loaded, or a box over parent
// has said why not. A PDF's file is asked for only once this is so.
bool available(QWidget *parent);

// The pages as an A4 PDF file; returns why it failed, in words, empty when written.
QString toPdf(const Paint &paint, const QString &path, QPageLayout::Orientation orientation = QPageLayout::Portrait);
QString toPdf(QTextDocument &document, const QString &path,
              QPageLayout::Orientation orientation = QPageLayout::Portrait);

// Test mode: previews are not shown; their titles are recorded.
void setTestMode(bool on);
QStringList takePreviewed();

} // namespace Printing
