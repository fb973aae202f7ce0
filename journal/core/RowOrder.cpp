/*
 * Turns the journal's attempts into the list of row indexes to show. shownRows() filters with
 * isShown(), which leaves the rows in journal order, and then sorts them by one key through
 * sortBy(). Texts are compared by the ranks prepared in SortKeys, whose lists run parallel to
 * journal.attempts, so the keys must be made from the same journal as it stands.
 */
#include "RowOrder.h"

#include "Score.h"

#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

namespace journal {

// The conditions all have to hold: the test, the dates with both ends included, and the words. An
// empty word list lets any names through.
bool isShown(const Attempt &a, const QString &names, const RowChoice &choice)
{
    switch (choice.test) {
    case RowChoice::AllTests:
        break;
    case RowChoice::NoTest:
        if (!a.fits.isEmpty())
            return false;
        break;
    case RowChoice::Unresolved:
        if (!a.isAmbiguous() || a.chosen >= 0)
            return false;
        break;
    // Any other value is an index in the catalog.
    default:
        if (a.test() != choice.test)
            return false;
    }
    if (choice.from.isValid() && a.date < choice.from)
        return false;
    if (choice.to.isValid() && a.date > choice.to)
        return false;
    // Every word typed must be found in one of the names or the account: "пет ив"
    // finds Петров Иван.
    return std::all_of(choice.words.cbegin(), choice.words.cend(),
                       [&](const QString &word) { return names.contains(word); });
}

// Each kind is one bit, so a higher kind outweighs all lower ones together when sorted. An
// ambiguous attempt gives 4 once a test is chosen and 4 + 2 = 6 before; one with positions not
// reached gives at least 256.
int noteKind(const Attempt &a, const TestCatalog &catalog)
{
    return (a.fits.isEmpty() ? 1 : 0) | (a.isAmbiguous() && a.chosen < 0 ? 2 : 0) | (a.isAmbiguous() ? 4 : 0)
           | (a.recovered ? 8 : 0) | (a.procentMismatch() ? 16 : 0) | (a.interruption.isEmpty() ? 0 : 32)
           | (a.accountShared ? 64 : 0) | (a.namesShared ? 128 : 0)
           | (scoreOf(a, catalog).unreached() > 0 ? 256 : 0);
}

namespace {

// Each row's key is taken once and laid beside the row in one block of
// memory: the comparisons then touch neither the attempts nor the lists the
// keys come from (a test's place is looked up through the attempt's fits).
template <typename Key>
void sortBy(QList<int> &rows, bool descending, Key &&key)
{
    using Value = std::decay_t<decltype(key(0))>;
    std::vector<std::pair<Value, int>> keyed;
    keyed.reserve(std::size_t(rows.size()));
    for (const int row : std::as_const(rows))
        keyed.emplace_back(key(row), row);
    // Descending swaps the comparison instead of reversing the result, which would turn equal rows
    // around. Keys 2, 1, 2 for rows 0, 1, 2 give 1, 0, 2 ascending and 0, 2, 1 descending.
    if (descending)
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto &x, const auto &y) { return y.first < x.first; });
    else
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto &x, const auto &y) { return x.first < y.first; });
    for (qsizetype i = 0; i < rows.size(); ++i)
        rows[i] = keyed[std::size_t(i)].second;
}

} // namespace

QList<int> shownRows(const Journal &journal, const SortKeys &keys, const RowChoice &choice)
{
    const QList<Attempt> &attempts = journal.attempts;
    QList<int> rows;
    rows.reserve(attempts.size());
    for (int i = 0; i < attempts.size(); ++i) {
        if (isShown(attempts.at(i), keys.names.at(i), choice))
            rows.append(i);
    }
    // The return type is spelled out to hand back a reference; a plain lambda would copy the whole
    // attempt for each key.
    const auto attempt = [&](int i) -> const Attempt & { return attempts.at(i); };
    using By = RowChoice::SortBy;
    switch (choice.sortBy) {
    case By::Journal:
        // No two rows share a place in the journal, so here a plain reversal is enough.
        if (choice.descending)
            std::reverse(rows.begin(), rows.end());
        break;
    case By::Fam: sortBy(rows, choice.descending, [&](int i) { return keys.fam.at(i); }); break;
    case By::Name: sortBy(rows, choice.descending, [&](int i) { return keys.name.at(i); }); break;
    case By::Otch: sortBy(rows, choice.descending, [&](int i) { return keys.otch.at(i); }); break;
    case By::Account: sortBy(rows, choice.descending, [&](int i) { return keys.account.at(i); }); break;
    case By::Test:
        // The list is shifted by one: slot 0 holds 0, so an attempt whose test() is -1 sorts
        // before those with a test.
        sortBy(rows, choice.descending, [&](int i) { return keys.testOrder.value(attempt(i).test() + 1); });
        break;
    case By::Date: sortBy(rows, choice.descending, [&](int i) { return attempt(i).dataTest; }); break;
    case By::Time: sortBy(rows, choice.descending, [&](int i) { return attempt(i).time; }); break;
    case By::Duration: sortBy(rows, choice.descending, [&](int i) { return attempt(i).vremya; }); break;
    case By::Questions: sortBy(rows, choice.descending, [&](int i) { return attempt(i).answers.size(); }); break;
    case By::Right: sortBy(rows, choice.descending, [&](int i) { return attempt(i).right; }); break;
    case By::Percent:
        // This is the percentage the mark follows, over the questions posed where known;
        // ReportPercent below sorts by the attempt's own figure.
        sortBy(rows, choice.descending, [&](int i) { return scoreOf(attempt(i), journal.catalog).percent(); });
        break;
    case By::ReportPercent: sortBy(rows, choice.descending, [&](int i) { return attempt(i).percent; }); break;
    case By::Note: sortBy(rows, choice.descending, [&](int i) { return noteKind(attempt(i), journal.catalog); }); break;
    }
    return rows;
}

} // namespace journal
