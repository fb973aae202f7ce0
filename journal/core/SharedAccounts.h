#pragma once

#include "Attempt.h"

#include <QList>

namespace journal {

// Each student logs in under an own account. An account that ran attempts
// under several students' names, and one student's names under several
// accounts, are marked on every attempt concerned, for the teacher to look
// at; attempts whose account is not known take no part.
void markSharedAccounts(QList<Attempt> &attempts);

} // namespace journal
