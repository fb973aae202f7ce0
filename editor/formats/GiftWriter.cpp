#include "GiftWriter.h"

#include "HtmlText.h"
#include "TextEnds.h"

#include <QRegularExpression>

namespace {

QString escaped(const QString &text, bool variant)
{
    static const QRegularExpression marker(QStringLiteral(R"(^\s*\[(html|moodle|plain|markdown)\])"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression weight(QStringLiteral(R"(^\s*%-?\d+(?:[.,]\d+)?%)"));
    static const QString special = QStringLiteral("~=#{}:\\");
    // A text that itself begins like a format marker, a variant like a
    // weight, or a text that GIFT's default format would read as HTML ("<b>",
    // "&amp;") is marked as plain text: the reader, as the platforms do, takes
    // off the mark and leaves the text.
    const bool plain = marker.match(text).hasMatch() || (variant && weight.match(text).hasMatch())
                       || readsAsHtml(text);
    QString out = plain ? QStringLiteral("[plain]") : QString();
    for (QChar c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            out += QLatin1String("\\n");
        } else {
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

// What GIFT does not keep of the question's texts, empty when it keeps all.
QString changes(const Question &q)
{
    const QStringList texts = QStringList{q.text} + q.variants;
    QStringList what;
    if (std::any_of(texts.cbegin(), texts.cend(), [](const QString &t) { return trimBlanks(t) != t; }))
        what.append(QStringLiteral("пробелы в начале и в конце текста убраны: в формате GIFT их "
                                   "не бывает"));
    if (std::any_of(texts.cbegin(), texts.cend(), [](const QString &t) { return t.contains(QLatin1Char('\r')); }))
        what.append(QStringLiteral("одиночный знак возврата каретки (CR) записан как перенос "
                                   "строки"));
    return what.join(QStringLiteral("; "));
}

} // namespace

QStringList giftLines(QuestionSet &set, QList<int> *starts)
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
            set.leaveOut(q, QStringLiteral("вопрос пропущен: у него один вариант ответа, а "
                                                  "в формате GIFT такой вопрос стал бы вопросом с "
                                                  "кратким ответом"));
            continue;
        }
        if (starts)
            starts->append(int(lines.size()) + 1);
        lines << QStringLiteral("::Вопрос %1::%2 {").arg(number).arg(escaped(q.text, false));
        for (int k = 1; k <= q.variants.size(); ++k)
            lines << (k == q.right ? QLatin1Char('=') : QLatin1Char('~')) + escaped(q.variants.at(k - 1), true);
        lines << QStringLiteral("}") << QString();
        if (const QString what = changes(q); !what.isEmpty())
            set.note(q, QStringLiteral("записан с изменениями: ") + what);
        written.append(q);
    }
    set.questions = written;
    return lines;
}
