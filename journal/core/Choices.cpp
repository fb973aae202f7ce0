/*
 * Puts the teacher's saved picks back onto ambiguous attempts, finding each by its record's key.
 */
#include "Choices.h"

namespace journal {

void applyChoices(Journal &journal, const Choices &choices)
{
    if (choices.isEmpty())
        return;
    for (Attempt &a : journal.attempts) {
        if (!a.isAmbiguous())
            continue;
        const auto found = choices.constFind(a.recordKey);
        if (found == choices.constEnd())
            continue;
        const int t = journal.catalog.indexOfKey(*found);
        // A pick that no longer fits leaves the attempt's present choice untouched.
        if (a.fits.contains(t))
            a.chosen = t;
    }
}

} // namespace journal
