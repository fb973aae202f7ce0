#pragma once

#include "Journal.h"

#include <functional>

namespace journal {

// Called now and then with the files done and their total; returning false
// stops the reading, and the journal returned is then incomplete.
using Progress = std::function<bool(int done, int total)>;

// Reads the tests and the results of the folders and matches them. Nothing is
// ever written; a file that cannot be read is skipped with its reason.
Journal loadJournal(const Sources &sources, const Progress &progress = {});

// The order of the journal and its exports.
bool comesBefore(const Attempt &a, const Attempt &b);

} // namespace journal
