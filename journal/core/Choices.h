#pragma once

#include "Journal.h"

#include <QByteArray>
#include <QHash>

namespace journal {

// The teacher's picks for ambiguous attempts: a record's key → its test's key.
using Choices = QHash<QByteArray, QByteArray>;

// Gives each ambiguous attempt the test picked for its record, when that test
// is still one of those that fit; other attempts are left alone.
void applyChoices(Journal &journal, const Choices &choices);

} // namespace journal
