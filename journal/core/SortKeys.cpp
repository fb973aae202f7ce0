/*
 * Prepares, once per journal, the numbers and folded texts that sorting and searching the rows use
 * in place of the attempts' own strings. The lists are indexed like journal.attempts, except
 * testOrder, which is indexed by test.
 */
#include "SortKeys.h"

#include <algorithm>
#include <numeric>

namespace journal {
namespace {

// Sorts the indexes by folded text, then gives each attempt the place of the first text equal to
// its own. For "б", "а", "б" the order is 1, 0, 2 and the ranks are 1, 0, 1.
QList<int> ranks(const QList<Attempt> &attempts, QString Attempt::*field)
{
    const qsizetype n = attempts.size();
    QStringList folded;
    folded.reserve(n);
    for (const Attempt &a : attempts)
        folded.append((a.*field).toCaseFolded());
    QList<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return folded.at(x) < folded.at(y); });
    QList<int> rank(n);
    for (qsizetype i = 0; i < n; ++i) // equal texts share a rank, so that a sort keeps them in their order
        rank[order[i]] = i > 0 && folded.at(order[i]) == folded.at(order[i - 1]) ? rank[order[i - 1]] : int(i);
    return rank;
}

} // namespace

SortKeys sortKeys(const Journal &journal)
{
    const QList<Attempt> &attempts = journal.attempts;
    SortKeys keys;
    keys.fam = ranks(attempts, &Attempt::fam);
    keys.name = ranks(attempts, &Attempt::name);
    keys.otch = ranks(attempts, &Attempt::otch);
    keys.account = ranks(attempts, &Attempt::account);
    keys.names.reserve(attempts.size());
    for (const Attempt &a : attempts) {
        QString names = a.fam + QLatin1Char(' ') + a.name + QLatin1Char(' ') + a.otch;
        if (!a.account.isEmpty())
            names += QLatin1Char(' ') + a.account;
        keys.names.append(names.toCaseFolded());
    }
    const TestCatalog &catalog = journal.catalog;
    QList<int> byName(catalog.size());
    std::iota(byName.begin(), byName.end(), 0);
    std::sort(byName.begin(), byName.end(), [&](int p, int q) {
        return catalog.at(p).name.compare(catalog.at(q).name, Qt::CaseInsensitive) < 0;
    });
    // Test p has its number in slot p + 1. Tests named "Б" and "А" give 0, 2, 1.
    keys.testOrder = QList<int>(catalog.size() + 1, 0);
    for (int i = 0; i < byName.size(); ++i)
        keys.testOrder[byName[i] + 1] = i + 1;
    return keys;
}

// Folded as the names are, so that contains() ignores case; blank input gives no words.
QStringList searchWords(const QString &typed)
{
    return typed.simplified().toCaseFolded().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace journal
