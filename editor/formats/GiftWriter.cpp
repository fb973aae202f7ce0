#include "GiftWriter.h"

#include <QRegularExpression>

namespace {

QString escaped(const QString &text)
{
    static const QRegularExpression marker(QStringLiteral(R"(^\s*\[(html|moodle|plain|markdown)\])"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QString special = QStringLiteral("~=#{}:\\");
    // A text that itself begins like a format marker is marked as plain text,
    // so that the reader takes off the mark and leaves the text.
    QString out = marker.match(text).hasMatch() ? QStringLiteral("[plain]") : QString();
    for (QChar c : text) {
        if (c == QLatin1Char('\n')) {
            out += QLatin1String("\\n");
        } else if (c != QLatin1Char('\r')) {
            if (special.contains(c))
                out += QLatin1Char('\\');
            out += c;
        }
    }
    return out;
}

// A category path treats "/" as a separator; "//" is a "/" of the name.
QString categoryPath(const QString &name)
{
    QString path = name;
    return path.replace(QLatin1Char('/'), QLatin1String("//"));
}

} // namespace

QStringList giftLines(QuestionSet &set)
{
    QStringList lines;
    if (!set.name.trimmed().isEmpty())
        lines << QStringLiteral("$CATEGORY: ") + categoryPath(set.name.trimmed()) << QString();

    QList<Question> written;
    for (qsizetype i = 0; i < set.questions.size(); ++i) {
        const Question &q = set.questions.at(i);
        // A test's question keeps its number; one read from a file is numbered in order.
        const qsizetype number = set.origin == Origin::Question ? q.origin : i + 1;
        if (q.variants.size() < 2) {
            set.leaveOut(q.origin, QStringLiteral("вопрос пропущен: у него один вариант ответа, а "
                                                  "в формате GIFT такой вопрос стал бы вопросом с "
                                                  "кратким ответом"));
            continue;
        }
        lines << QStringLiteral("::Вопрос %1::%2 {").arg(number).arg(escaped(q.text));
        for (int k = 1; k <= q.variants.size(); ++k)
            lines << (k == q.right ? QLatin1Char('=') : QLatin1Char('~')) + escaped(q.variants.at(k - 1));
        lines << QStringLiteral("}") << QString();
        written.append(q);
    }
    set.questions = written;
    return lines;
}
