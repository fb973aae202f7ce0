#pragma once

#include "Journal.h"

#include <QList>
#include <QString>

namespace journal {

// What sorting and searching a hundred thousand attempts needs, worked out
// once when they are read, so that neither ever compares texts again.
struct SortKeys {
    QList<int> fam;  // rank of each attempt by surname, without regard to case
    QList<int> name;
    QList<int> otch;
    QList<int> account;
    QStringList names; // "surname name patronymic account", case-folded, for the search
    QList<int> testOrder; // by catalog index + 1: the test's place by name, 0 for no test
};

SortKeys sortKeys(const Journal &journal);

// The text searched for, case-folded as SortKeys::names is, word by word.
QStringList searchWords(const QString &typed);

} // namespace journal
