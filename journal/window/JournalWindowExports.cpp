// The journal window's exports: CSV, Excel, print and PDF of the attempts shown.

#include "JournalWindow.h"

#include "CsvExport.h"
#include "ExportPlace.h"
#include "FileDialog.h"
#include "JournalDocuments.h"
#include "JournalFilter.h"
#include "JournalModel.h"
#include "MessageBox.h"
#include "OutputFile.h"
#include "Printing.h"
#include "XlsxExport.h"

#include <QDir>

using namespace journal;

namespace {

QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

// An empty answer from writeOutputFile means the file was written. The place is remembered only
// then, so a failed save leaves the remembered one alone.
void JournalWindow::saveExport(const QString &path, const QByteArray &bytes)
{
    const QString why = writeOutputFile(path, bytes);
    if (!why.isEmpty()) {
        // Both values go into one arg call, which fills the markers in a single pass: a file name
        // that itself holds "%2" is shown as it is.
        MessageBox::error(this, QStringLiteral("Файл %1 не сохранён: %2.").arg(shownPath(path), why));
        return;
    }
    ExportPlace::remember(path);
}

void JournalWindow::exportCsv()
{
    // An empty path means no file was chosen, and the export ends without a message.
    const QString path = ExportPlace::choose(this, QStringLiteral("Сохранить журнал в CSV"), QStringLiteral("Итоги.csv"),
                                    QStringLiteral("Таблица CSV"), QStringLiteral("*.csv"), QStringLiteral("csv"));
    if (!path.isEmpty())
        saveExport(path, journalCsv(Model->journal(), Filter->shownAttempts(), Model->grades()));
}

void JournalWindow::exportXlsx()
{
    const QString path = ExportPlace::choose(this, QStringLiteral("Сохранить журнал в Excel"), QStringLiteral("Итоги.xlsx"),
                                    QStringLiteral("Книга Excel"), QStringLiteral("*.xlsx"), QStringLiteral("xlsx"));
    if (path.isEmpty())
        return;
    QString why;
    // Empty bytes mean the workbook could not be built, and why says the reason. Stopping here
    // keeps an empty file from being written over an earlier one.
    const QByteArray bytes = journalXlsx(Model->journal(), Filter->shownAttempts(), Model->grades(), &why);
    if (bytes.isEmpty()) {
        MessageBox::error(this, QStringLiteral("Файл %1 не сохранён: %2.").arg(shownPath(path), why));
        return;
    }
    saveExport(path, bytes);
}

void JournalWindow::printTable()
{
    const QList<int> shown = Filter->shownAttempts();
    // The lambda holds its own copy of the rows, so it does not depend on this function's local
    // list. The journal and the grades are read from Model each time it runs.
    Printing::preview(this, windowTitle(), [this, shown](QPagedPaintDevice *printer) {
        JournalDocuments::printTable(printer, Model->journal(), shown, Model->grades());
    }, QPageLayout::Landscape);
}

void JournalWindow::saveTablePdf()
{
    // Asked before the file dialog, so that nobody picks a name for a PDF that cannot be made.
    if (!Printing::available(this))
        return;
    const QString path = ExportPlace::choose(this, QStringLiteral("Сохранить журнал в PDF"), QStringLiteral("Итоги.pdf"),
                                    QStringLiteral("Документ PDF"), QStringLiteral("*.pdf"), QStringLiteral("pdf"));
    if (path.isEmpty())
        return;
    const QList<int> shown = Filter->shownAttempts();
    // Capturing shown by reference is enough here: toPdf reads the finished file before it
    // returns, so the painting ends while the list still exists.
    const QString why = Printing::toPdf([this, &shown](QPagedPaintDevice *printer) {
        JournalDocuments::printTable(printer, Model->journal(), shown, Model->grades());
    }, path, QPageLayout::Landscape);
    if (!why.isEmpty()) {
        MessageBox::error(this, QStringLiteral("Файл %1 не сохранён: %2.").arg(shownPath(path), why));
        return;
    }
    ExportPlace::remember(path);
}
