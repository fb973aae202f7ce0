#pragma once

#include "Checkpoint.h"

#include <QString>

// The attempts each account began at each test whose rules limit them. An
// attempt counts from its first question: an exam begun, read, killed and
// begun again under other names would otherwise give a new draw and a new
// clock. Each attempt leaves a hidden file of its own in the results folder,
// named by a digest of the account and the test file's name and by the
// attempt's identifier, holding its first checkpoint: counting them is a
// listing of names, however many results the folder holds. Their names end in
// ".chk" and begin with a dot, so the journal reads them neither as results
// nor as attempts in progress.
namespace ledger {

// The names of one account's ended attempts at one test begin with this.
QString prefix(const QString &account, const QString &testFile);

// How many attempts the account began at the test.
int begunCount(const QString &rezultDir, const QString &account, const QString &testFile);

// Counts the attempt whose first checkpoint this is, whole on disk before
// this returns; an attempt counted already is counted once. Throws FileError.
void countBegun(const QString &rezultDir, const QString &account, const QString &testFile,
                const TCheckpoint &first);

} // namespace ledger
