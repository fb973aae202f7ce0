#include "JournalFilter.h"

#include "AttemptText.h"
#include "JournalModel.h"

using namespace journal;

JournalFilter::JournalFilter(JournalModel *model, QObject *parent) : QSortFilterProxyModel(parent), m_model(model)
{
    setSourceModel(model);
}

void JournalFilter::refilter()
{
    // Qt 6.4 has no begin/end pair for filter changes; this re-runs the filter.
    invalidateFilter();
}

void JournalFilter::setTest(int test)
{
    m_test = test;
    refilter();
}

void JournalFilter::setDates(const QDate &from, const QDate &to)
{
    m_from = from;
    m_to = to;
    refilter();
}

void JournalFilter::setSearch(const QString &text)
{
    m_words = searchWords(text);
    refilter();
}

QList<int> JournalFilter::shownAttempts() const
{
    QList<int> rows;
    rows.reserve(rowCount());
    for (int r = 0; r < rowCount(); ++r)
        rows.append(mapToSource(index(r, 0)).row());
    return rows;
}

bool JournalFilter::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    const Attempt &a = m_model->attempt(sourceRow);
    switch (m_test) {
    case AllTests:
        break;
    case NoTest:
        if (!a.fits.isEmpty())
            return false;
        break;
    case Unresolved:
        if (!a.isAmbiguous() || a.chosen >= 0)
            return false;
        break;
    default:
        if (a.test() != m_test)
            return false;
    }
    if (m_from.isValid() && a.date < m_from)
        return false;
    if (m_to.isValid() && a.date > m_to)
        return false;
    // Every word typed must be found in one of the names: "пет ив" finds Петров Иван.
    const QString &names = m_model->sortKeys().names.at(sourceRow);
    for (const QString &word : m_words) {
        if (!names.contains(word))
            return false;
    }
    return true;
}

bool JournalFilter::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    // Only numbers are compared here: a hundred thousand rows sort at once.
    const int x = left.row(), y = right.row();
    const Attempt &a = m_model->attempt(x);
    const Attempt &b = m_model->attempt(y);
    const SortKeys &keys = m_model->sortKeys();
    switch (left.column()) {
    case JournalModel::Fam: return keys.fam.at(x) < keys.fam.at(y);
    case JournalModel::Name: return keys.name.at(x) < keys.name.at(y);
    case JournalModel::Otch: return keys.otch.at(x) < keys.otch.at(y);
    case JournalModel::Test: return keys.testOrder.value(a.test() + 1) < keys.testOrder.value(b.test() + 1);
    case JournalModel::Date: return a.dataTest < b.dataTest;
    case JournalModel::Time: return a.time < b.time;
    case JournalModel::Duration: return a.vremya < b.vremya;
    case JournalModel::Questions: return a.answers.size() < b.answers.size();
    case JournalModel::Right: return a.right < b.right;
    case JournalModel::Percent:
    case JournalModel::Mark: return a.percent < b.percent;
    default: return noteKind(a) < noteKind(b);
    }
}

// The kinds of note, for sorting by the note: none first.
int JournalFilter::noteKind(const Attempt &a)
{
    return (a.fits.isEmpty() ? 1 : 0) | (a.isAmbiguous() && a.chosen < 0 ? 2 : 0) | (a.isAmbiguous() ? 4 : 0)
           | (a.recovered ? 8 : 0) | (a.procentMismatch() ? 16 : 0);
}
