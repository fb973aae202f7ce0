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
    auto head = [this](int at) -> QString {
        if (at == 0)
            return QString(); // the file as a whole
        if (origin == Origin::Question)
            return QStringLiteral("Вопрос %1: ").arg(at);
        const QString words = excerpts.value(at);
        return words.isEmpty() ? QStringLiteral("Строка %1: ").arg(at)
                               : QStringLiteral("Строка %1 «%2»: ").arg(at).arg(words);
    };
    QStringList texts;
    QList<int> origins; // the origin of each line of texts
    for (const Note &n : notes) {
        const qsizetype at = n.origin == 0 ? -1 : origins.indexOf(n.origin);
        if (at >= 0) {
            texts[at] += QStringLiteral("; ") + n.reason;
            continue;
        }
        texts.append(head(n.origin) + n.reason);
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
