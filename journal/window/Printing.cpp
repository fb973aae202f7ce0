#include "Printing.h"

#include "OutputFile.h"

#include <QFile>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextDocument>

#include <utility>

namespace Printing {
namespace {

struct TestState {
    bool on = false;
    QStringList previewed;
};

TestState &test()
{
    static TestState state;
    return state;
}

void setUp(QPrinter &printer, QPageLayout::Orientation orientation)
{
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(orientation);
    printer.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
}

} // namespace

void preview(QWidget *parent, const QString &title, QTextDocument &document, QPageLayout::Orientation orientation)
{
    preview(parent, title, [&document](QPrinter *p) { document.print(p); }, orientation);
}

QString toPdf(QTextDocument &document, const QString &path, QPageLayout::Orientation orientation)
{
    return toPdf([&document](QPrinter *p) { document.print(p); }, path, orientation);
}

void preview(QWidget *parent, const QString &title, const Paint &paint, QPageLayout::Orientation orientation)
{
    if (test().on) {
        test().previewed.append(title);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    setUp(printer, orientation);
    printer.setDocName(title);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(title);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, paint);
    dialog.exec();
}

QString toPdf(const Paint &paint, const QString &path, QPageLayout::Orientation orientation)
{
    // Printed aside first, so that a failure leaves an earlier file as it was.
    QTemporaryDir dir;
    if (!dir.isValid())
        return QStringLiteral("не удалось создать временную папку");
    const QString aside = dir.filePath(QStringLiteral("print.pdf"));
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(aside);
        setUp(printer, orientation);
        paint(&printer);
    }
    QFile file(aside);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return QStringLiteral("документ PDF не получился");
    return journal::writeOutputFile(path, file.readAll());
}

void setTestMode(bool on)
{
    test() = TestState{};
    test().on = on;
}

QStringList takePreviewed()
{
    return std::exchange(test().previewed, {});
}

} // namespace Printing
