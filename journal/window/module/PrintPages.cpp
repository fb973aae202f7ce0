/*
 * Runs a caller's paint function against an A4 printer, either through a preview dialog or
 * straight into a PDF file. Both ways share setUp, so the page size and margins are the same.
 */
#include "PrintPages.h"

#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace PrintPages {
namespace {

void setUp(QPrinter &printer, QPageLayout::Orientation orientation)
{
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(orientation);
    printer.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
}

} // namespace

void preview(QWidget *parent, const QString &title, const JournalGraphics::Paint &paint,
             QPageLayout::Orientation orientation)
{
    QPrinter printer(QPrinter::HighResolution);
    setUp(printer, orientation);
    printer.setDocName(title);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(title);
    // The dialog asks for painting again whenever its page settings change, so paint must take its
    // measures from the printer it is handed each time. Capturing it by reference holds because
    // exec returns only when the dialog is closed.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&paint](QPrinter *p) { paint(p); });
    dialog.exec();
}

void pdf(const QString &path, const JournalGraphics::Paint &paint, QPageLayout::Orientation orientation)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    setUp(printer, orientation);
    paint(&printer);
}

} // namespace PrintPages
