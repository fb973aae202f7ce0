#pragma once

#include <QPageLayout>
#include <QString>
#include <QStringList>

class QTextDocument;
class QWidget;

// Printing the journal's documents, a seam like the message boxes: the
// preview, from which the teacher prints, is recorded in tests instead of shown.
namespace Printing {

void preview(QWidget *parent, const QString &title, QTextDocument &document,
             QPageLayout::Orientation orientation = QPageLayout::Portrait);

// The document as an A4 PDF file; returns why it failed, in words, empty when written.
QString toPdf(QTextDocument &document, const QString &path,
              QPageLayout::Orientation orientation = QPageLayout::Portrait);

// Test mode: previews are not shown; their titles are recorded.
void setTestMode(bool on);
QStringList takePreviewed();

} // namespace Printing
