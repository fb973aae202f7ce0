/*
 * Fits each attempt against the whole catalog. The fits stored are catalog indexes, so they must
 * be made anew when the catalog changes.
 */
#include "Matching.h"

namespace journal {

bool fits(const Attempt &attempt, const Test &test)
{
    const int count = test.questionCount();
    for (const Answer &a : attempt.answers) {
        if (a.question < 1 || a.question > count)
            return false;
        if ((a.variant == test.rightVariant[a.question]) != a.right)
            return false;
    }
    return true;
}

void matchAttempt(Attempt &a, const TestCatalog &catalog)
{
    a.fits.clear();
    for (int t = 0; t < catalog.size(); ++t) {
        if (fits(a, catalog.at(t)))
            a.fits.append(t);
    }
    // A pick stands only while two or more tests fit, its own among them; otherwise it becomes -1.
    if (!a.fits.contains(a.chosen) || a.fits.size() < 2)
        a.chosen = -1;
}

void matchAttempts(QList<Attempt> &attempts, const TestCatalog &catalog)
{
    for (Attempt &a : attempts)
        matchAttempt(a, catalog);
}

} // namespace journal
