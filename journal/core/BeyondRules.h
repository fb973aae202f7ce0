#pragma once

#include "Attempt.h"
#include "TestCatalog.h"

#include <QList>
#include <QString>

namespace journal {

// The attempts an account began at a test beyond what the test's rules allow
// (Tests/X.rules, "попыток = N"), from the accounts the text reports name.
// The attempts are in the journal's order (by the end's time first), so the
// ones beyond the rules are an account's later ones. An attempt without a
// known account or test is never marked.
void markBeyondRules(QList<Attempt> &attempts, const TestCatalog &catalog);

// The note in full, for the attempt's notes and the exports.
QString beyondRulesText();

} // namespace journal
