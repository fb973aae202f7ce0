#pragma once

#include "Attempt.h"
#include "TestCatalog.h"

#include <QList>

#include <cstdint>

namespace journal {

// What the journal flags about who took an attempt, from the accounts the
// text reports name: one account under several names (a student took a test
// for another), several accounts under one set of names (someone else typed
// a classmate's names), and attempts beyond what the test's rules allow an
// account. An attempt without a known account is never flagged.
enum AccountFlag : std::uint8_t {
    SeveralNames = 1,    // its account took tests under other names too
    SeveralAccounts = 2, // its names were typed under another account too
    BeyondRules = 4      // its account began more attempts at its test than the rules allow
};

// Sets each attempt's accountFlags. The attempts are in the journal's order
// (by the end's time first), so the attempts beyond the rules are the later
// ones; the rules are read from the rules file beside each test file.
void markAccountFlags(QList<Attempt> &attempts, const TestCatalog &catalog);

// The flags in a few words for the table, and in full for the notes and exports.
QString accountFlagsBrief(std::uint8_t flags);
QString accountFlagsText(const Attempt &a);

} // namespace journal
