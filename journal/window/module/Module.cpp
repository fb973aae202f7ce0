// The library of the journal's charts and printing: the one function the
// program looks up, and the class it reaches everything else through.

#include "JournalGraphics.h"

#include "Charts.h"
#include "PrintPages.h"

#include <QChart>
#include <QChartView>
#include <QImage>

namespace {

// Holds no state of its own: charts go to Charts, printing to PrintPages, and only the handling of
// views is done here. Views travel as plain QWidget pointers, and setChart and chartOf need one
// made by newChartView, since they cast it back without a check.
class Graphics final : public JournalGraphics {
public:
    QChart *distribution(const std::array<int, 10> &bins) override { return Charts::distribution(bins); }
    QChart *marks(const std::array<int, 4> &counts) override { return Charts::marks(counts); }
    QChart *facility(const QList<FacilityBar> &bars, const QString &testName) override
    {
        return Charts::facility(bars, testName);
    }

    QWidget *newChartView(QWidget *parent) override
    {
        auto *view = new QChartView(parent);
        view->setRenderHint(QPainter::Antialiasing);
        return view;
    }

    void setChart(QWidget *view, QChart *chart) override
    {
        auto *chartView = qobject_cast<QChartView *>(view);
        QChart *old = chartView->chart();
        // A null chart clears the view by putting an empty one in its place, so chartOf still has
        // a chart to return.
        chartView->setChart(chart ? chart : new QChart);
        delete old; // the view gave it up
    }

    QChart *chartOf(QWidget *view) override { return qobject_cast<QChartView *>(view)->chart(); }

    // The temporary view takes ownership of the chart and destroys it on return, so the caller
    // must not use the chart afterwards; the image stands on its own.
    QImage chartImage(QChart *chart, QSize size) override
    {
        QChartView view;
        view.setRenderHint(QPainter::Antialiasing);
        view.setChart(chart);
        view.resize(size);
        return view.grab().toImage();
    }

    void preview(QWidget *parent, const QString &title, const Paint &paint,
                 QPageLayout::Orientation orientation) override
    {
        PrintPages::preview(parent, title, paint, orientation);
    }

    void printPdf(const QString &path, const Paint &paint, QPageLayout::Orientation orientation) override
    {
        PrintPages::pdf(path, paint, orientation);
    }
};

} // namespace

// C linkage keeps the name unmangled so that it can be looked up by name. A caller built for
// another version gets null; otherwise it gets the one shared object, which it must not delete.
extern "C" __attribute__((visibility("default"))) JournalGraphics *itogi_grafika(int version)
{
    static Graphics graphics;
    return version == JournalGraphics::Version ? &graphics : nullptr;
}
