#include "ColumnWidths.h"

#include "AttemptText.h"
#include "Score.h"
#include "JournalModel.h"

#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QSet>
#include <QStyle>
#include <QTableView>

#include <array>

using namespace journal;

namespace {

// The width of a text as the sum of its letters' widths, each measured once:
// a hundred thousand names are not each laid out. Kerning only narrows a
// text, so the sum is never short of the text's own width.
class LetterWidths {
public:
    explicit LetterWidths(const QFontMetrics &metrics) : m_metrics(metrics) { m_common.fill(-1); }

    int of(const QString &text)
    {
        int width = 0;
        for (const QChar c : text)
            width += advance(c.unicode());
        return width;
    }

private:
    int advance(char16_t u)
    {
        if (u < m_common.size()) {
            int &known = m_common[u];
            if (known < 0)
                known = m_metrics.horizontalAdvance(QChar(u));
            return known;
        }
        auto known = m_other.constFind(u);
        if (known == m_other.cend())
            known = m_other.insert(u, m_metrics.horizontalAdvance(QChar(u)));
        return *known;
    }

    const QFontMetrics &m_metrics;
    std::array<int, 0x500> m_common; // Latin and Cyrillic
    QHash<char16_t, int> m_other;
};

// The columns of names: the three typed and the login account.
bool isNameColumn(int column)
{
    return column == JournalModel::Fam || column == JournalModel::Name || column == JournalModel::Otch
           || column == JournalModel::Account;
}

const QString &nameOf(const Attempt &a, int column)
{
    switch (column) {
    case JournalModel::Fam: return a.fam;
    case JournalModel::Name: return a.name;
    case JournalModel::Otch: return a.otch;
    default: return a.account;
    }
}

// The widest of a column's names, of those at most a few letters shorter than
// the longest (a narrow letter never makes up for three).
int widestName(const JournalModel &model, int column, LetterWidths &letters)
{
    constexpr int Slack = 3;
    qsizetype longest = 0;
    int widest = 0;
    const int rows = model.rowCount();
    for (int r = 0; r < rows; ++r) {
        const QString &text = nameOf(model.attempt(r), column);
        if (text.size() + Slack < longest)
            continue;
        longest = std::max(longest, text.size());
        widest = std::max(widest, letters.of(text));
    }
    return widest;
}

QSet<QString> columnTexts(const JournalModel &model, int column)
{
    switch (column) {
    case JournalModel::Test: {
        QSet<QString> names{QStringLiteral("неоднозначно")};
        for (const Test &t : model.journal().catalog.tests())
            names.insert(t.name);
        return names;
    }
    case JournalModel::Note: {
        QSet<QString> notes;
        for (const Attempt &a : model.journal().attempts) {
            if (a.fits.size() != 1 || a.recovered || a.procentMismatch() || !a.interruption.isEmpty() || a.accountShared
                || a.namesShared || scoreOf(a, model.journal().catalog).unreached() > 0)
                notes.insert(noteBrief(a, model.journal().catalog));
        }
        return notes;
    }
    // Numbers, dates and times: the widest figures in their longest form.
    case JournalModel::Date: return {QStringLiteral("00.00.0000")};
    case JournalModel::Time: return {QStringLiteral("00:00:00")};
    case JournalModel::Duration: return {QStringLiteral("000:00:00")};
    case JournalModel::Questions: return {QStringLiteral("80 из 80")};
    case JournalModel::Right: return {QStringLiteral("80")};
    case JournalModel::Percent:
    case JournalModel::ReportPercent: return {QStringLiteral("100,00")};
    case JournalModel::Mark: return {QStringLiteral("5")};
    default: return {};
    }
}

} // namespace

QList<int> wantedJournalWidths(const QTableView *view, const JournalModel &model)
{
    const QFontMetrics cell(view->font());
    LetterWidths letters(cell);
    // Room for the cell's margins, as the item delegate leaves them, and a little air.
    const int cellMargin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + 6;
    QList<int> wanted(JournalModel::ColumnCount);
    for (int c = 0; c < JournalModel::ColumnCount; ++c) {
        if (view->isColumnHidden(c)) {
            wanted[c] = 0;
            continue;
        }
        // The header's own measure leaves room for the sort arrow.
        int width = view->horizontalHeader()->sectionSizeHint(c);
        if (isNameColumn(c)) {
            width = std::max(width, widestName(model, c, letters) + cellMargin);
        } else {
            for (const QString &text : columnTexts(model, c))
                width = std::max(width, cell.horizontalAdvance(text) + cellMargin);
        }
        wanted[c] = width;
    }
    return wanted;
}

void fitJournalColumns(QTableView *view, const QList<int> &wanted)
{
    const auto givesWay = [](int c) { return isNameColumn(c) || c == JournalModel::Test || c == JournalModel::Note; };
    // A column giving way keeps its header whole and some letters of its text.
    const int fewLetters = view->fontMetrics().horizontalAdvance(QStringLiteral("Ивановская"));
    int room = view->viewport()->width();
    int wantedByText = 0;
    QList<int> least(wanted.size());
    for (int c = 0; c < wanted.size(); ++c) {
        if (view->isColumnHidden(c)) {
            least[c] = 0;
        } else if (givesWay(c)) {
            least[c] = std::min(wanted.at(c), std::max(view->horizontalHeader()->sectionSizeHint(c), fewLetters));
            wantedByText += wanted.at(c);
        } else {
            room -= wanted.at(c);
        }
    }
    // The widest columns give way first, each down to the same width (but
    // never below its least), until the columns fit the view.
    const auto widthWithin = [&](int c, int cap) {
        return givesWay(c) ? std::max(least.at(c), std::min(wanted.at(c), cap)) : wanted.at(c);
    };
    const auto total = [&](int cap) { // of the columns giving way
        int sum = 0;
        for (int c = 0; c < wanted.size(); ++c)
            sum += givesWay(c) ? widthWithin(c, cap) : 0;
        return sum;
    };
    int cap = *std::max_element(wanted.cbegin(), wanted.cend());
    if (wantedByText > room) {
        int low = 0;
        while (low < cap) { // the widest cap whose columns fit
            const int middle = (low + cap + 1) / 2;
            if (total(middle) <= room)
                low = middle;
            else
                cap = middle - 1;
        }
        cap = low;
    }
    for (int c = 0; c < wanted.size(); ++c) {
        if (!view->isColumnHidden(c))
            view->setColumnWidth(c, widthWithin(c, cap));
    }
}
