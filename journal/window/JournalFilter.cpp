/*
 * Filters and sorts the journal as a flat proxy model, computing the whole list of shown rows at
 * once from a single RowChoice. m_rows maps a shown row to its attempt and m_position maps back,
 * with -1 for an attempt not shown; the two must change together. The setters and sort() edit a
 * copy of the choice and pass it to choose(), which recomputes the rows and lets show() swap them
 * in. Resets and data changes of the source model are passed on, translated to shown rows.
 */
#include "JournalFilter.h"

#include "JournalModel.h"

using namespace journal;

JournalFilter::JournalFilter(JournalModel *model, QObject *parent) : QAbstractProxyModel(parent), m_model(model)
{
    QAbstractProxyModel::setSourceModel(model);
    // Opens the reset that sourceReset() closes, so the views do not read the old rows while the
    // source is replacing its data.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(model, &QAbstractItemModel::modelReset, this, &JournalFilter::sourceReset);
    connect(model, &QAbstractItemModel::dataChanged, this, &JournalFilter::sourceDataChanged);
    connect(model, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
    m_rows = rowsFor(m_choice);
    // With three attempts and m_rows {2, 0}, m_position becomes {1, -1, 0}.
    m_position = QList<int>(model->rowCount(), -1);
    for (int r = 0; r < m_rows.size(); ++r)
        m_position[m_rows.at(r)] = r;
}

void JournalFilter::setTest(int test)
{
    RowChoice c = m_choice;
    c.test = test;
    choose(c);
}

void JournalFilter::setDates(const QDate &from, const QDate &to)
{
    RowChoice c = m_choice;
    c.from = from;
    c.to = to;
    choose(c);
}

void JournalFilter::setSearch(const QString &text)
{
    RowChoice c = m_choice;
    c.words = searchWords(text);
    choose(c);
}

RowChoice::SortBy JournalFilter::sortByOfColumn(int column)
{
    using By = RowChoice::SortBy;
    switch (column) {
    case JournalModel::Fam: return By::Fam;
    case JournalModel::Name: return By::Name;
    case JournalModel::Otch: return By::Otch;
    case JournalModel::Account: return By::Account;
    case JournalModel::Test: return By::Test;
    case JournalModel::Date: return By::Date;
    case JournalModel::Time: return By::Time;
    case JournalModel::Duration: return By::Duration;
    case JournalModel::Questions: return By::Questions;
    case JournalModel::Right: return By::Right;
    case JournalModel::Percent:
    // A mark is derived from the percentage, so both columns sort by the finer value.
    case JournalModel::Mark: return By::Percent;
    case JournalModel::ReportPercent: return By::ReportPercent;
    case JournalModel::Note: return By::Note;
    default: return By::Journal;
    }
}

void JournalFilter::sort(int column, Qt::SortOrder order)
{
    RowChoice c = m_choice;
    c.sortBy = sortByOfColumn(column);
    // The journal's own order has no descending form. Dropping the flag makes both directions the
    // same choice, so choose() returns early when only the direction was switched.
    c.descending = c.sortBy != RowChoice::SortBy::Journal && order == Qt::DescendingOrder;
    choose(c);
}

QList<int> JournalFilter::rowsFor(const RowChoice &choice) const
{
    return shownRows(m_model->journal(), m_model->sortKeys(), choice);
}

void JournalFilter::choose(const RowChoice &choice)
{
    if (choice == m_choice)
        return;
    // Must be asked before m_choice is overwritten, as it compares the new choice with the old
    // one.
    const bool same = choice.showsSameAs(m_choice);
    m_choice = choice;
    show(rowsFor(m_choice), same);
}

// Swaps in new rows and moves the persistent indexes along. sameAttempts tells the views that only
// the order differs.
void JournalFilter::show(QList<int> rows, bool sameAttempts)
{
    // Told as a change of layout, not a reset, so that the current row and the
    // selection follow their attempts (or go, with an attempt no longer shown).
    const auto hint = sameAttempts ? QAbstractItemModel::VerticalSortHint : QAbstractItemModel::NoLayoutChangeHint;
    emit layoutAboutToBeChanged({}, hint);
    QList<int> position(m_model->rowCount(), -1);
    for (int r = 0; r < rows.size(); ++r)
        position[rows.at(r)] = r;
    // Read after layoutAboutToBeChanged, because views and selection models may create persistent
    // indexes in answer to that signal, and those need moving too.
    const QModelIndexList before = persistentIndexList();
    const QList<int> attempts = std::exchange(m_rows, std::move(rows));
    m_position = std::move(position);
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &i : before) {
        // The old row leads to its attempt, and the attempt to its new row. If {0, 1, 2} becomes
        // {2, 0}, an index on row 2 moves to row 0, while one on row 1 turns invalid. index()
        // checks against m_rows, so the new rows must be in place by now.
        const int shown = m_position.at(attempts.at(i.row()));
        after.append(shown < 0 ? QModelIndex() : index(shown, i.column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, hint);
}

// Runs inside the reset, so the maps are rebuilt without layout signals, and the current choice
// applies to the new journal.
void JournalFilter::sourceReset()
{
    m_rows = rowsFor(m_choice);
    m_position = QList<int>(m_model->rowCount(), -1);
    for (int r = 0; r < m_rows.size(); ++r)
        m_position[m_rows.at(r)] = r;
    endResetModel();
}

void JournalFilter::sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                      const QList<int> &roles)
{
    constexpr int FewRows = 64;
    // Neighbouring source rows may lie far apart here or be hidden, so a small change is told for
    // each shown row. A span of 64 rows still goes this way; from 65 on, one signal covers all the
    // shown rows.
    if (bottomRight.row() - topLeft.row() < FewRows) {
        for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
            const int shown = m_position.value(row, -1);
            if (shown >= 0)
                emit dataChanged(index(shown, topLeft.column()), index(shown, bottomRight.column()), roles);
        }
    } else if (!m_rows.isEmpty()) { // the marks of every row: told once, not row by row
        emit dataChanged(index(0, topLeft.column()), index(int(m_rows.size()) - 1, bottomRight.column()), roles);
    }
    // A test picked for an attempt may move it, or take it out of the rows shown.
    if (topLeft.column() <= JournalModel::Test && JournalModel::Test <= bottomRight.column()) {
        // Runs after dataChanged, whose indexes belong to the old rows. If the order comes out the
        // same, the views are spared a layout change.
        QList<int> rows = rowsFor(m_choice);
        if (rows != m_rows)
            show(std::move(rows), false);
    }
}

QModelIndex JournalFilter::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || row >= m_rows.size() || column < 0 || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex JournalFilter::parent(const QModelIndex &) const
{
    return {};
}

int JournalFilter::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int JournalFilter::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_model->columnCount();
}

QModelIndex JournalFilter::mapToSource(const QModelIndex &proxyIndex) const
{
    // The upper bound guards against an index made when more rows were shown.
    if (!proxyIndex.isValid() || proxyIndex.row() >= m_rows.size())
        return {};
    return m_model->index(m_rows.at(proxyIndex.row()), proxyIndex.column());
}

QModelIndex JournalFilter::mapFromSource(const QModelIndex &sourceIndex) const
{
    // value() gives -1 for a row outside the map as well, so hidden and unknown rows both end as
    // an invalid index.
    const int shown = sourceIndex.isValid() ? m_position.value(sourceIndex.row(), -1) : -1;
    return shown < 0 ? QModelIndex() : index(shown, sourceIndex.column());
}
