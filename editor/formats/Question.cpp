#include "Question.h"

#include <algorithm>

int QuestionSet::leftOutCount() const
{
    return int(std::count_if(notes.cbegin(), notes.cend(), [](const Note &n) { return n.leftOut; }));
}

QStringList QuestionSet::noteTexts() const
{
    QStringList texts;
    for (const Note &n : notes) {
        if (n.origin == 0)
            texts.append(n.reason);
        else if (origin == Origin::Line)
            texts.append(QStringLiteral("Строка %1: %2").arg(n.origin).arg(n.reason));
        else
            texts.append(QStringLiteral("Вопрос %1: %2").arg(n.origin).arg(n.reason));
    }
    return texts;
}
