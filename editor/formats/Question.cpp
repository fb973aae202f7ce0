#include "Question.h"

#include <QRegularExpression>

#include <algorithm>

int QuestionSet::leftOutCount() const
{
    return int(std::count_if(notes.cbegin(), notes.cend(), [](const Note &n) { return n.leftOut; }));
}

int QuestionSet::descriptionCount() const
{
    return int(std::count_if(notes.cbegin(), notes.cend(), [](const Note &n) { return n.description; }));
}

QStringList QuestionSet::noteTexts() const
{
    QStringList texts;
    QList<int> origins; // the origin of each line of texts, 0 for the file's
    for (const Note &n : notes) {
        if (n.origin != 0) {
            const qsizetype at = origins.indexOf(n.origin);
            if (at >= 0) {
                texts[at] += QStringLiteral("; ") + n.reason;
                continue;
            }
        }
        QString head;
        if (n.origin == 0)
            head.clear();
        else if (origin == Origin::Question)
            head = QStringLiteral("Вопрос %1: ").arg(n.origin);
        else if (const QString words = excerpts.value(n.origin); !words.isEmpty())
            head = QStringLiteral("Строка %1 «%2»: ").arg(n.origin).arg(words);
        else
            head = QStringLiteral("Строка %1: ").arg(n.origin);
        texts.append(head + n.reason);
        origins.append(n.origin);
    }
    return texts;
}

QString firstWords(const QString &text)
{
    constexpr int MaxWords = 6;
    constexpr int MaxChars = 40;
    static const QRegularExpression space(QStringLiteral(R"(\s+)"));
    const QStringList words = text.split(space, Qt::SkipEmptyParts);
    QString out = words.mid(0, MaxWords).join(QLatin1Char(' '));
    bool cut = words.size() > MaxWords;
    if (out.size() > MaxChars) {
        out.truncate(MaxChars);
        cut = true;
    }
    return cut ? out + QStringLiteral("…") : out;
}
