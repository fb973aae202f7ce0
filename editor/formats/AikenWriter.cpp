/*
 * Turns a question set into the lines of an Aiken file and trims the set to match. Each question
 * with at least two variants yields its text, its lettered variants, an answer line and a blank
 * one, while notes on altered or dropped questions go into the set. The caller's set is therefore
 * changed, not just read.
 */
#include "AikenWriter.h"

#include "AikenReader.h"
#include "TextEnds.h"

#include <QRegularExpression>

namespace {

// The text on one line: its lines, trimmed, joined with one blank.
QString oneLine(const QString &text, bool &joined, bool &trimmed)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    QStringList parts;
    for (const QString &line : text.split(lineEnd)) {
        if (!trimBlanks(line).isEmpty())
            parts.append(trimBlanks(line));
    }
    joined = joined || parts.size() > 1;
    // Only a text that comes down to one part can count as trimmed; for several parts the joined
    // flag already tells of the change. Both flags are only ever raised, so one pair gathers the
    // changes of a question and its variants.
    trimmed = trimmed || (parts.size() == 1 && parts.constFirst() != text);
    return parts.join(QLatin1Char(' '));
}

} // namespace

QStringList aikenLines(QuestionSet &set, QList<int> *starts)
{
    QStringList lines;
    QList<Question> written;
    for (const Question &q : std::as_const(set.questions)) {
        if (q.variants.size() < 2) {
            set.leaveOut(q, QStringLiteral("вопрос пропущен: у него один вариант ответа, а в формате "
                                           "Aiken у вопроса их не меньше двух"));
            continue;
        }
        bool joined = false;
        bool trimmed = false;
        if (starts)
            starts->append(int(lines.size()) + 1);
        QString text = oneLine(q.text, joined, trimmed);
        if (aikenLineNeedsGuard(text))
            text.prepend(QChar(0x00A0));
        lines << text;
        for (int k = 1; k <= q.variants.size(); ++k)
            lines << QStringLiteral("%1. %2").arg(QChar(u'A' + (k - 1)), oneLine(q.variants.at(k - 1), joined, trimmed));
        lines << QStringLiteral("ANSWER: %1").arg(QChar(u'A' + (q.right - 1))) << QString();
        QStringList what;
        if (joined)
            what.append(QStringLiteral("текст из нескольких строк записан одной строкой"));
        if (trimmed)
            what.append(QStringLiteral("пробелы в начале и в конце текста убраны: в формате Aiken "
                                       "их не бывает"));
        if (!what.isEmpty())
            set.note(q, what.join(QStringLiteral("; ")));
        written.append(q);
    }
    // Replaced only after the loop, which walks the old list.
    set.questions = written;
    return lines;
}
