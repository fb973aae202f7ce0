#include "AikenWriter.h"

namespace {

// The text on one line: its lines trimmed and joined with one blank.
QString oneLine(const QString &text, bool &joined)
{
    QStringList parts;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            parts.append(line.trimmed());
    }
    joined = joined || parts.size() > 1;
    return parts.join(QLatin1Char(' '));
}

} // namespace

QStringList aikenLines(QuestionSet &set)
{
    QStringList lines;
    for (const Question &q : std::as_const(set.questions)) {
        bool joined = false;
        lines << oneLine(q.text, joined);
        for (int k = 1; k <= q.variants.size(); ++k)
            lines << QStringLiteral("%1. %2").arg(QChar(u'A' + (k - 1)), oneLine(q.variants.at(k - 1), joined));
        lines << QStringLiteral("ANSWER: %1").arg(QChar(u'A' + (q.right - 1))) << QString();
        if (joined)
            set.note(q.origin, QStringLiteral("текст из нескольких строк записан одной строкой"));
    }
    return lines;
}
