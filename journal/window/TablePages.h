#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

class QPaintDevice;
class QPainter;

// A table laid out on paper: columns wide enough that lines break only
// between words, rows never split across two pages, and the header row
// repeated at the top of every page. The layout is worked out apart from the
// drawing, so that it can be checked.
namespace TablePages {

struct Page {
    int firstRow = 0;
    int endRow = 0;    // one past the last row on the page
    qreal top = 0;     // where the header row stands (below the title on the first page)
};

struct Layout {
    QFont font;
    qreal padding = 0;
    QList<qreal> columnWidths;
    qreal headerHeight = 0;
    QList<qreal> rowHeights;
    QList<Page> pages;
    // Some words are wider than their column even at the smallest font (a long
    // login, a name of 30 letters without a blank): lines then break anywhere.
    bool breakWords = false;

    int wrapFlag() const { return breakWords ? Qt::TextWrapAnywhere : Qt::TextWordWrap; }
};

// The first row of each page, for rows of these heights under a header row
// repeated on every page: a row goes to the next page when it does not fit
// whole; a row higher than a whole page stands alone on its own.
QList<int> pageStarts(const QList<qreal> &rowHeights, qreal headerHeight, qreal firstPageTop, qreal pageHeight);

// Lays the table out for pages of the device's page size (width × height in
// its pixels), under a title of height titleHeight on the first page. The
// font shrinks, down to 5 points, until every column can hold its longest word;
// where even then they cannot, the widest columns give way and their lines
// break inside words. The table never gets wider than the page.
Layout layOut(const QStringList &header, const QList<QStringList> &rows, const QFont &font,
              const QPaintDevice *device, qreal pageWidth, qreal pageHeight, qreal titleHeight);

// Draws one page of the layout, its header row first, at the painter's origin.
void drawPage(QPainter &painter, const Layout &layout, int page, const QStringList &header,
              const QList<QStringList> &rows, const QList<int> &rightAligned);

} // namespace TablePages
