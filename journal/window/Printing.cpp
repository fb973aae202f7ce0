/*
 * Hands painting callbacks to the graphics library, either for a preview or for a PDF file. The
 * overloads that take a text document wrap it in such a callback and pass it on, so the library is
 * fetched and its absence handled in one place for each kind of output. Test mode is state shared
 * by the whole process: while it is on, a preview ends in a list of titles.
 */
#include "Printing.h"

#include "GraphicsModule.h"
#include "JournalGraphics.h"
#include "OutputFile.h"

#include <QFile>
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

} // namespace

bool available(QWidget *parent)
{
    return GraphicsModule::get(parent, GraphicsModule::Tell::Always) != nullptr;
}

void preview(QWidget *parent, const QString &title, QTextDocument &document, QPageLayout::Orientation orientation)
{
    // The callback refers to the document without copying it, so the caller must keep the document
    // alive for as long as the pages may be drawn.
    preview(parent, title, [&document](QPagedPaintDevice *p) { document.print(p); }, orientation);
}

QString toPdf(QTextDocument &document, const QString &path, QPageLayout::Orientation orientation)
{
    return toPdf([&document](QPagedPaintDevice *p) { document.print(p); }, path, orientation);
}

void preview(QWidget *parent, const QString &title, const Paint &paint, QPageLayout::Orientation orientation)
{
    // Loaded in tests too, so that they see what a teacher would without the library.
    JournalGraphics *graphics = GraphicsModule::get(parent, GraphicsModule::Tell::Always);
    if (!graphics)
        return;
    // Checked after the library is fetched, so a title is recorded only when the preview could
    // have been shown.
    if (test().on) {
        test().previewed.append(title);
        return;
    }
    graphics->preview(parent, title, paint, orientation);
}

QString toPdf(const Paint &paint, const QString &path, QPageLayout::Orientation orientation)
{
    JournalGraphics *graphics = GraphicsModule::get(nullptr, GraphicsModule::Tell::Once);
    if (!graphics)
        return QStringLiteral("модуль диаграмм и печати не загружен (%1)").arg(GraphicsModule::failure());
    // Printed aside first, so that a failure leaves an earlier file as it was.
    QTemporaryDir dir;
    if (!dir.isValid())
        return QStringLiteral("не удалось создать временную папку");
    const QString aside = dir.filePath(QStringLiteral("print.pdf"));
    graphics->printPdf(aside, paint, orientation);
    // Success is judged by the file itself: one that is absent or has no bytes counts as failed,
    // and path is not touched. Being declared after dir, file is closed before the temporary
    // folder is removed.
    QFile file(aside);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return QStringLiteral("документ PDF не получился");
    return journal::writeOutputFile(path, file.readAll());
}

void setTestMode(bool on)
{
    // Switching either way also drops the titles recorded so far, so one test does not see
    // another's.
    test() = TestState{};
    test().on = on;
}

QStringList takePreviewed()
{
    // Taking the titles empties the list: a second call straight after returns nothing.
    return std::exchange(test().previewed, {});
}

} // namespace Printing
