/*
 * Works out how a table falls on printed pages and then draws it one page at a time. layOut
 * measures every cell with the device's own font metrics, settles the font size and the column
 * widths, wraps the texts to get the row heights, and hands those to pageStarts to cut the rows
 * into pages. drawPage decides nothing itself: it uses the font, padding, wrap flag, widths and
 * heights stored in the Layout, so it must be given the same header and rows that were laid out.
 * Any change to how a cell is measured needs the same change in how it is drawn.
 */
#include "TablePages.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <numeric>

namespace TablePages {
namespace {

constexpr qreal SmallestPoints = 5;

// Width of the widest piece between blanks, the narrowest a column can be without breaking a word;
// empty or blank text gives 0.
qreal longestWord(const QFontMetricsF &fm, const QString &text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    qreal widest = 0;
    for (const QString &word : text.split(space, Qt::SkipEmptyParts))
        widest = std::max(widest, fm.horizontalAdvance(word));
    return widest;
}

// The rectangle's height of 1e6 is only a bound too large to matter, so the width alone decides
// where lines wrap.
qreal textHeight(const QFontMetricsF &fm, const QString &text, qreal width, int wrap)
{
    return fm.boundingRect(QRectF(0, 0, width, 1e6), wrap, text).height();
}

// Least widths that together exceed the page: the widest give way first, all
// of them down to one level, so that narrow columns (numbers, dates) keep theirs.
QList<qreal> fitLeast(QList<qreal> least, qreal pageWidth)
{
    QList<qreal> sorted = least;
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    qreal cap = sorted.value(0);
    qreal total = std::accumulate(least.cbegin(), least.cend(), qreal(0));
    for (int k = 1; k <= sorted.size() && total > pageWidth; ++k) {
        // The k widest stand at cap; lowering them to the next width saves k × the step.
        const qreal next = k < sorted.size() ? sorted.at(k) : 0;
        const qreal saving = k * (cap - next);
        if (total - saving <= pageWidth) {
            // The level sought lies between cap and next, so the k columns standing at cap split
            // the remaining excess evenly.
            cap -= (total - pageWidth) / k;
            total = pageWidth;
            break;
        }
        total -= saving;
        cap = next;
    }
    for (qreal &w : least)
        w = std::min(w, cap);
    return least;
}

// Each column gets at least its longest word; what is left of the page goes
// to the columns whose whole texts are wider, in proportion to what they lack.
QList<qreal> columnWidths(const QList<qreal> &least, const QList<qreal> &whole, qreal pageWidth)
{
    QList<qreal> widths = least;
    const qreal spare = pageWidth - std::accumulate(least.cbegin(), least.cend(), qreal(0));
    qreal lacking = 0;
    for (int c = 0; c < least.size(); ++c)
        lacking += whole[c] - least[c];
    for (int c = 0; c < least.size(); ++c) {
        if (lacking > spare)
            widths[c] += spare * (whole[c] - least[c]) / lacking;
        else
            widths[c] = whole[c] + (spare - lacking) / least.size();
    }
    return widths;
}

} // namespace

// Example: rows of 40, 40, 40 with a header of 10, a first page top of 20 and a page of 100. Row 0
// ends at 70 and row 1 would end at 110, so it opens page two, where rows 1 and 2 end at 90; the
// result is 0, 1. With no rows the result is still one page, holding the header alone.
QList<int> pageStarts(const QList<qreal> &rowHeights, qreal headerHeight, qreal firstPageTop, qreal pageHeight)
{
    QList<int> starts{0};
    qreal y = firstPageTop + headerHeight;
    for (int r = 0; r < rowHeights.size(); ++r) {
        // A row that is first on its page stays there whatever its height; otherwise a row higher
        // than the page would start new pages without end or leave an empty one.
        const bool pageHasRows = r > starts.constLast();
        if (pageHasRows && y + rowHeights[r] > pageHeight) {
            starts.append(r);
            y = headerHeight;
        }
        y += rowHeights[r];
    }
    return starts;
}

Layout layOut(const QStringList &header, const QList<QStringList> &rows, const QFont &font,
              const QPaintDevice *device, qreal pageWidth, qreal pageHeight, qreal titleHeight)
{
    Layout layout;
    layout.font = font;
    const int columns = int(header.size());
    // Each pass measures everything anew, as padding and widths all depend on the font size; the
    // loop ends once the words fit or the font can shrink no further.
    for (;;) {
        const QFontMetricsF fm(layout.font, device);
        layout.padding = fm.averageCharWidth() / 2;
        QList<qreal> least(columns, 0), whole(columns, 0);
        QFont bold = layout.font;
        bold.setBold(true);
        const QFontMetricsF fmBold(bold, device);
        for (int c = 0; c < columns; ++c) {
            // The header is measured in bold because drawPage draws it in bold. Rows shorter than
            // the header count as having empty cells.
            least[c] = longestWord(fmBold, header[c]);
            whole[c] = fmBold.horizontalAdvance(header[c]);
            for (const QStringList &row : rows) {
                least[c] = std::max(least[c], longestWord(fm, row.value(c)));
                whole[c] = std::max(whole[c], fm.horizontalAdvance(row.value(c)));
            }
            // Padding on both sides plus one pixel, so the room inside the cell is a little wider
            // than the longest word.
            least[c] += 2 * layout.padding + 1;
            whole[c] += 2 * layout.padding + 1;
        }
        const qreal needed = std::accumulate(least.cbegin(), least.cend(), qreal(0));
        // Half a point at a time, stopping exactly at the smallest: 5.3 goes to 5, not 4.8. A font
        // set in pixels reports a point size of -1 and so goes straight to breaking words.
        if (needed > pageWidth && layout.font.pointSizeF() > SmallestPoints) {
            layout.font.setPointSizeF(std::max(SmallestPoints, layout.font.pointSizeF() - 0.5));
            continue;
        }
        if (needed > pageWidth) {
            layout.breakWords = true;
            least = fitLeast(least, pageWidth);
            // columnWidths shares the spare room by whole minus least, which must not be negative.
            for (int c = 0; c < columns; ++c)
                whole[c] = std::max(whole[c], least[c]);
        }
        layout.columnWidths = columnWidths(least, whole, pageWidth);
        layout.headerHeight = 0;
        for (int c = 0; c < columns; ++c) {
            layout.headerHeight = std::max(layout.headerHeight,
                                           textHeight(fmBold, header[c], layout.columnWidths[c] - 2 * layout.padding,
                                                      layout.wrapFlag()));
        }
        layout.headerHeight += 2 * layout.padding;
        layout.rowHeights.clear();
        layout.rowHeights.reserve(rows.size());
        for (const QStringList &row : rows) {
            // An empty cell may measure no height, so a row is at least one line high.
            qreal h = fm.height();
            for (int c = 0; c < columns; ++c)
                h = std::max(h, textHeight(fm, row.value(c), layout.columnWidths[c] - 2 * layout.padding,
                                           layout.wrapFlag()));
            layout.rowHeights.append(h + 2 * layout.padding);
        }
        break;
    }
    const QList<int> starts = pageStarts(layout.rowHeights, layout.headerHeight, titleHeight, pageHeight);
    for (int p = 0; p < starts.size(); ++p) {
        // A page ends where the next one starts, the last one at the end of the rows; only the
        // first leaves room for the title.
        layout.pages.append({starts[p], p + 1 < starts.size() ? starts[p + 1] : int(rows.size()),
                             p == 0 ? titleHeight : 0});
    }
    return layout;
}

// The page number counts from 0 and must exist in the layout; rightAligned holds column numbers,
// which apply to the rows but not to the centred header.
void drawPage(QPainter &painter, const Layout &layout, int page, const QStringList &header,
              const QList<QStringList> &rows, const QList<int> &rightAligned)
{
    const Page &p = layout.pages.at(page);
    const qreal pad = layout.padding;
    auto drawRow = [&](const QStringList &cells, qreal y, qreal height, bool isHeader) {
        qreal x = 0;
        for (int c = 0; c < layout.columnWidths.size(); ++c) {
            const QRectF cell(x, y, layout.columnWidths[c], height);
            if (isHeader)
                painter.fillRect(cell, QColor(0xE0, 0xE0, 0xE0));
            painter.drawRect(cell);
            const int align = isHeader ? Qt::AlignHCenter : rightAligned.contains(c) ? Qt::AlignRight : Qt::AlignLeft;
            // The same padding and wrap flag as in layOut, or the text would break into other
            // lines than the height allows for.
            painter.drawText(cell.adjusted(pad, pad, -pad, -pad), align | Qt::AlignTop | layout.wrapFlag(),
                             cells.value(c));
            x += layout.columnWidths[c];
        }
    };
    QFont bold = layout.font;
    bold.setBold(true);
    painter.setFont(bold);
    qreal y = p.top;
    drawRow(header, y, layout.headerHeight, true);
    y += layout.headerHeight;
    painter.setFont(layout.font);
    for (int r = p.firstRow; r < p.endRow; ++r) {
        drawRow(rows.at(r), y, layout.rowHeights.at(r), false);
        y += layout.rowHeights.at(r);
    }
}

} // namespace TablePages
