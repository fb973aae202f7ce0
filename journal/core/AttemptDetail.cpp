/*
 * Lists an attempt's answers with the texts of its test, joined by question number. Whether an
 * answer was right is taken from the attempt, not worked out again from the test's key.
 */
#include "AttemptDetail.h"

#include "RecordText.h"

namespace journal {

QList<PositionDetail> attemptDetail(const Attempt &attempt, const Test *test)
{
    QList<PositionDetail> positions;
    int p = 0;
    for (const Answer &a : attempt.answers) {
        PositionDetail d;
        d.position = ++p;
        d.question = a.question;
        d.chosen = a.variant;
        d.right = a.right;
        // Without a test, or with a number outside its questions, the position is still listed,
        // with testKnown false and the texts empty.
        if (test && a.question >= 1 && a.question <= test->questionCount()) {
            const TVopros &q = test->record->vopros(a.question);
            d.testKnown = true;
            d.isPicture = namesPicture(q.Vopros);
            d.questionText = fieldText(q.Vopros);
            d.chosenText = fieldText(q.variant(a.variant));
            d.rightVariant = q.PravOtvet;
            if (q.PravOtvet >= 1 && q.PravOtvet <= VariantCount)
                d.rightText = fieldText(q.variant(q.PravOtvet));
        }
        positions.append(d);
    }
    return positions;
}

} // namespace journal
