#pragma once

#include "Attempt.h"
#include "TestCatalog.h"

namespace journal {

// A test fits an attempt when every answer's question is one of the test's and
// every answer was counted right exactly when it is the question's right variant.
bool fits(const Attempt &attempt, const Test &test);

// Sets the attempt's fitting tests; a pick that no longer fits is dropped.
void matchAttempt(Attempt &attempt, const TestCatalog &catalog);
void matchAttempts(QList<Attempt> &attempts, const TestCatalog &catalog);

} // namespace journal
