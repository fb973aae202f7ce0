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
    m_search = text.simplified();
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
    if (m_search.isEmpty())
        return true;
    // Every word typed must be found in one of the names: "пет ив" finds Петров Иван.
    const QString names = a.fam + QLatin1Char(' ') + a.name + QLatin1Char(' ') + a.otch;
    const QStringList words = m_search.split(QLatin1Char(' '));
    for (const QString &word : words) {
        if (!names.contains(word, Qt::CaseInsensitive))
            return false;
    }
    return true;
}

bool JournalFilter::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const Attempt &a = m_model->attempt(left.row());
    const Attempt &b = m_model->attempt(right.row());
    auto byText = [](const QString &x, const QString &y) { return x.compare(y, Qt::CaseInsensitive) < 0; };
    switch (left.column()) {
    case JournalModel::Fam: return byText(a.fam, b.fam);
    case JournalModel::Name: return byText(a.name, b.name);
    case JournalModel::Otch: return byText(a.otch, b.otch);
    case JournalModel::Test:
        return byText(testText(a, m_model->journal().catalog), testText(b, m_model->journal().catalog));
    case JournalModel::Date: return a.dataTest < b.dataTest;
    case JournalModel::Time: return a.time < b.time;
    case JournalModel::Duration: return a.vremya < b.vremya;
    case JournalModel::Questions: return a.answers.size() < b.answers.size();
    case JournalModel::Right: return a.right < b.right;
    case JournalModel::Percent:
    case JournalModel::Mark: return a.percent < b.percent;
    default: return byText(left.data().toString(), right.data().toString());
    }
}
