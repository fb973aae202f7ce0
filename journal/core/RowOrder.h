#pragma once

#include "Journal.h"
#include "SortKeys.h"

#include <QDate>
#include <QList>
#include <QStringList>

namespace journal {

// What the teacher narrows the journal to and sorts it by.
struct RowChoice {
    // Besides a test of the catalog (its index), the choice may ask for these.
    enum TestChoice { AllTests = -1, NoTest = -2, Unresolved = -3 };
    enum class SortBy { Journal, Fam, Name, Otch, Account, Test, Date, Time, Duration, Questions, Right, Percent,
                        ReportPercent, Note };

    int test = AllTests;
    QDate from;         // either end may be invalid: open on that side
    QDate to;
    QStringList words;  // case-folded, as searchWords gives them
    SortBy sortBy = SortBy::Journal;
    bool descending = false;

    // The same attempts are shown, perhaps in another order.
    bool showsSameAs(const RowChoice &other) const
    {
        return test == other.test && from == other.from && to == other.to && words == other.words;
    }
    bool operator==(const RowChoice &) const = default;
};

// Whether the attempt is shown; `names` is its entry in SortKeys::names.
bool isShown(const Attempt &a, const QString &names, const RowChoice &choice);

// The attempts shown, by index, in the order shown. Only numbers are compared
// while sorting (the ranks of SortKeys), and equal values keep the journal's
// order whichever way the sort goes.
QList<int> shownRows(const Journal &journal, const SortKeys &keys, const RowChoice &choice);

// The kinds of note an attempt has, as a number that sorts none first.
int noteKind(const Attempt &a, const TestCatalog &catalog);

} // namespace journal
