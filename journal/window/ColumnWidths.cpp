#include "ColumnWidths.h"

#include "AttemptText.h"
#include "JournalModel.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QSet>
#include <QStyle>
#include <QTableView>

using namespace journal;

namespace {

// The texts of a column worth measuring: those at most a few characters
// shorter than the longest (a narrow letter never makes up for three).
QSet<QString> longestTexts(const JournalModel &model, int column)
{
    constexpr int Slack = 3;
    QSet<QString> texts;
    qsizetype longest = 0;
    const int rows = model.rowCount();
    for (int r = 0; r < rows; ++r) {
        const Attempt &a = model.attempt(r);
        const QString *text = column == JournalModel::Fam ? &a.fam : column == JournalModel::Name ? &a.name : &a.otch;
        if (text->size() + Slack < longest)
            continue;
        longest = std::max(longest, text->size());
        texts.insert(*text);
    }
    QSet<QString> kept;
    for (const QString &t : std::as_const(texts)) {
        if (t.size() + Slack >= longest)
            kept.insert(t);
    }
    return kept;
}

QSet<QString> columnTexts(const JournalModel &model, int column)
{
    switch (column) {
    case JournalModel::Fam:
    case JournalModel::Name:
    case JournalModel::Otch:
        return longestTexts(model, column);
    case JournalModel::Test: {
        QSet<QString> names{QStringLiteral("неоднозначно")};
        for (const Test &t : model.journal().catalog.tests())
            names.insert(t.name);
        return names;
    }
    case JournalModel::Note: {
        QSet<QString> notes;
        for (const Attempt &a : model.journal().attempts) {
            if (a.fits.size() != 1 || a.recovered || a.procentMismatch())
                notes.insert(noteBrief(a));
        }
        return notes;
    }
    default: {
        // Numbers, dates and times: the widest figures in their longest form.
        static const QString widest[] = {{}, {}, {}, {}, QStringLiteral("00.00.0000"), QStringLiteral("00:00:00"),
                                         QStringLiteral("000:00:00"), QStringLiteral("80"), QStringLiteral("80"),
                                         QStringLiteral("100,00"), QStringLiteral("5")};
        return {widest[column]};
    }
    }
}

} // namespace

void fitJournalColumns(QTableView *view, const JournalModel &model)
{
    const QFontMetrics cell(view->font());
    // Room for the cell's margins, as the item delegate leaves them, and a little air.
    const int cellMargin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + 6;
    for (int c = 0; c < JournalModel::ColumnCount; ++c) {
        // The header's own measure leaves room for the sort arrow.
        int width = view->horizontalHeader()->sectionSizeHint(c);
        for (const QString &text : columnTexts(model, c))
            width = std::max(width, cell.horizontalAdvance(text) + cellMargin);
        view->setColumnWidth(c, width);
    }
}
