#pragma once

#include <QList>
#include <QPageLayout>
#include <QSize>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class QChart;
class QImage;
class QPagedPaintDevice;
class QWidget;

// What the journal draws with Qt Charts and prints with Qt Print Support.
// It lives in a library of its own beside the program (GraphicsModule loads
// it on first use), so that the program does not load those libraries
// before its first window is on screen. Only plain Qt types and this
// header's own cross the boundary: the library holds no state of the program.
class JournalGraphics {
public:
    // Changed whenever this class changes, so that a library of another build is refused.
    static constexpr int Version = 1;

    // One question's bar of the facility chart.
    struct FacilityBar {
        int number = 0;                  // the question's number in the test
        std::optional<double> facility;  // none: the question was not posed
        bool flagged = false;            // the analysis has remarks on it
    };

    // Draws every page on the device it is given.
    using Paint = std::function<void(QPagedPaintDevice *)>;

    virtual ~JournalGraphics() = default;

    // The charts, each a new chart for a view to own.
    // Attempts in ten bins of 10 %.
    virtual QChart *distribution(const std::array<int, 10> &bins) = 0;
    // Attempts by mark, 2 to 5.
    virtual QChart *marks(const std::array<int, 4> &counts) = 0;
    // Facility of each question; questions with remarks stand apart in another colour.
    virtual QChart *facility(const QList<FacilityBar> &bars, const QString &testName) = 0;

    // A view of charts, empty at first.
    virtual QWidget *newChartView(QWidget *parent) = 0;
    // The view shows the chart (an empty one for null) and owns it; the chart shown before is deleted.
    virtual void setChart(QWidget *view, QChart *chart) = 0;
    virtual QChart *chartOf(QWidget *view) = 0;
    // The chart drawn alone at this size; the chart is deleted.
    virtual QImage chartImage(QChart *chart, QSize size) = 0;

    // The print preview of A4 pages, from which the teacher prints.
    virtual void preview(QWidget *parent, const QString &title, const Paint &paint,
                         QPageLayout::Orientation orientation) = 0;
    // The A4 pages printed into a PDF file at this path.
    virtual void printPdf(const QString &path, const Paint &paint, QPageLayout::Orientation orientation) = 0;
};

// The library's one exported function: the graphics, or null when the
// library was built for another version of the class.
using JournalGraphicsEntry = JournalGraphics *(*)(int version);
inline constexpr char JournalGraphicsEntryName[] = "itogi_grafika";
