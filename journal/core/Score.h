#pragma once

#include "Attempt.h"
#include "TestCatalog.h"

#include <QString>

#include <optional>

namespace journal {

// How an attempt scores. The record's percentage counts the positions the
// student reached: one question of four answered right and the test ended
// gives 100 % there, as the student's report shows. Where the attempt's
// test is known, the journal counts over the questions the attempt posed as
// well, positions not reached counting as wrong, and the mark follows that.
struct Score {
    int reached = 0;            // positions reached: the record's DanoOtvetov
    int posed = 0;              // questions the attempt posed; 0 when not known
    int right = 0;
    double reachedPercent = 0;  // 100 × right / reached, as the record and the report count
    std::optional<double> posedPercent; // 100 × right / posed

    // The percentage the mark follows: over the questions posed where they are known.
    double percent() const { return posedPercent.value_or(reachedPercent); }
    // Positions not reached: asked by the test, never answered.
    int unreached() const { return posed > reached ? posed - reached : 0; }
};

Score scoreOf(const Attempt &a, const TestCatalog &catalog);

// "3 из 4": positions reached out of the questions posed; "3" when those are not known.
QString answeredText(const Score &s);

// Both percentages in words, for the teacher: which one the mark follows and why.
QString scoreText(const Score &s);

} // namespace journal
