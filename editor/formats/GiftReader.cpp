#include "GiftReader.h"

#include "HtmlText.h"
#include "RussianNumber.h"
#include "TextEnds.h"

#include <QRegularExpression>

namespace {

// A question's lines between blank lines, comments left out, each line trimmed.
struct Block {
    QList<int> lineNumbers;
    QStringList lines;
};

QList<Block> blocksOf(const QStringList &lines)
{
    QList<Block> blocks;
    Block current;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = trimBlanks(lines.at(i));
        if (line.startsWith(QLatin1String("//")))
            continue;
        if (line.isEmpty()) {
            if (!current.lines.isEmpty())
                blocks.append(std::exchange(current, {}));
            continue;
        }
        current.lineNumbers.append(i + 1);
        current.lines.append(line);
    }
    if (!current.lines.isEmpty())
        blocks.append(current);
    return blocks;
}

// The position of token in s outside every escape ("\{" is no brace), -1 when
// there is none.
qsizetype findUnescaped(QStringView s, QStringView token, qsizetype from = 0)
{
    for (qsizetype i = from; i < s.size(); ++i) {
        if (s.at(i) == QLatin1Char('\\')) {
            ++i;
            continue;
        }
        if (s.sliced(i).startsWith(token))
            return i;
    }
    return -1;
}

QString unescape(QStringView s)
{
    static const QString escapable = QStringLiteral("~=#{}:\\");
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i) == QLatin1Char('\\') && i + 1 < s.size()) {
            const QChar next = s.at(i + 1);
            if (next == QLatin1Char('n')) {
                out.append(QLatin1Char('\n'));
                ++i;
                continue;
            }
            if (escapable.contains(next)) {
                out.append(next);
                ++i;
                continue;
            }
        }
        out.append(s.at(i));
    }
    return out;
}

enum class TextFormat { Moodle, Html, Plain, Markdown };

// Takes a leading [html], [moodle], [plain] or [markdown] off the text; a text
// without one keeps the format it inherits.
TextFormat takeFormat(QString &text, TextFormat inherited)
{
    static const QRegularExpression marker(QStringLiteral(R"(^\s*\[(html|moodle|plain|markdown)\])"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = marker.match(text);
    if (!m.hasMatch())
        return inherited;
    text.remove(0, m.capturedLength());
    const QString name = m.captured(1).toLower();
    if (name == QLatin1String("html"))
        return TextFormat::Html;
    if (name == QLatin1String("plain"))
        return TextFormat::Plain;
    if (name == QLatin1String("markdown"))
        return TextFormat::Markdown;
    return TextFormat::Moodle;
}

// The last level of a category path; "//" stands for a "/" inside a name.
QString lastLevel(const QString &path)
{
    QStringList levels{QString()};
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (path.at(i) != QLatin1Char('/')) {
            levels.last().append(path.at(i));
        } else if (i + 1 < path.size() && path.at(i + 1) == QLatin1Char('/')) {
            levels.last().append(QLatin1Char('/'));
            ++i;
        } else {
            levels.append(QString());
        }
    }
    for (auto level = levels.crbegin(); level != levels.crend(); ++level) {
        if (!level->trimmed().isEmpty())
            return level->trimmed();
    }
    return QString();
}

QString notSingleChoice(const QString &kind)
{
    return QStringLiteral("вопрос пропущен: %1, а в тесте бывают только вопросы с одним верным "
                          "вариантом из нескольких")
        .arg(kind);
}

struct Item {
    bool right = false;
    QString text;
    double worth = 0; // in per cent: a weight written, or 100 after "=" and 0 after "~"
};

class Reader {
public:
    QuestionSet set;

    void block(const Block &b)
    {
        static const QRegularExpression categoryLine(QStringLiteral(R"(^\$CATEGORY:)"),
                                                     QRegularExpression::CaseInsensitiveOption);
        Block rest = b;
        const QRegularExpressionMatch m = categoryLine.match(rest.lines.constFirst());
        if (m.hasMatch()) {
            category(rest.lineNumbers.constFirst(), rest.lines.constFirst().mid(m.capturedLength()));
            rest.lineNumbers.removeFirst();
            rest.lines.removeFirst();
            if (rest.lines.isEmpty())
                return;
        }
        question(rest.lineNumbers.constFirst(), rest.lines.join(QLatin1Char('\n')));
    }

private:
    bool m_categorySeen = false;
    bool m_feedbackNoted = false;
    bool m_htmlNoted = false;
    bool m_weightsNoted = false;

    void category(int line, const QString &path)
    {
        const QString name = lastLevel(path.trimmed());
        if (!m_categorySeen) {
            set.name = name;
            m_categorySeen = true;
        } else if (name != set.name) {
            set.note(line, QStringLiteral("категория «%1» не учтена: название теста взято из первой "
                                          "категории файла, «%2»")
                               .arg(name, set.name));
        }
    }

    // A text as the test holds it: escapes resolved, HTML made plain text.
    // htmlRemoved tells whether any markup went.
    static QString textOf(const QString &raw, TextFormat format, bool &htmlRemoved)
    {
        QString text = trimBlanks(unescape(raw));
        if (format == TextFormat::Html) {
            const QString plain = htmlToText(text);
            htmlRemoved = htmlRemoved || plain != text;
            text = plain;
        }
        return text;
    }

    void question(int line, const QString &s)
    {
        qsizetype pos = 0;
        if (s.startsWith(QLatin1String("::"))) {
            const qsizetype titleEnd = findUnescaped(s, u"::", 2);
            if (titleEnd >= 0)
                pos = titleEnd + 2; // the test has no place for a title
        }
        const qsizetype open = findUnescaped(s, u"{", pos);
        QString start = s.mid(pos, open < 0 ? -1 : open - pos);
        const bool html = takeFormat(start, TextFormat::Moodle) == TextFormat::Html;
        start = unescape(start.isEmpty() ? s : start);
        set.excerpts.insert(line, firstWords(html ? htmlToText(start) : start));
        if (open < 0) {
            set.describe(line, QStringLiteral("описание (текст без вариантов ответа в фигурных "
                                              "скобках { }) пропущено: это не вопрос"));
            return;
        }
        const qsizetype close = findUnescaped(s, u"}", open + 1);
        if (close < 0) {
            set.leaveOut(line, QStringLiteral("вопрос пропущен: нет закрывающей скобки } после "
                                              "вариантов ответа"));
            return;
        }
        QString before = s.mid(pos, open - pos);
        const QString after = s.mid(close + 1);
        if (findUnescaped(after, u"{") >= 0) {
            set.leaveOut(line, QStringLiteral("вопрос пропущен: в нём больше одного блока ответов "
                                              "{ }"));
            return;
        }
        const TextFormat format = takeFormat(before, TextFormat::Moodle);
        QString inner = s.mid(open + 1, close - open - 1);

        bool feedback = false;
        const qsizetype general = findUnescaped(inner, u"####");
        if (general >= 0) {
            inner.truncate(general);
            feedback = true;
        }
        const QString answers = inner.trimmed();
        if (answers.isEmpty()) {
            set.leaveOut(line, notSingleChoice(QStringLiteral("это эссе (ответ своими словами)")));
            return;
        }
        if (answers.startsWith(QLatin1Char('#'))) {
            set.leaveOut(line, notSingleChoice(QStringLiteral("это числовой вопрос")));
            return;
        }
        const qsizetype hash = findUnescaped(answers, u"#");
        const QString head = (hash < 0 ? answers : answers.left(hash)).trimmed().toUpper();
        if (head == QLatin1String("T") || head == QLatin1String("F") || head == QLatin1String("TRUE")
            || head == QLatin1String("FALSE")) {
            set.leaveOut(line, notSingleChoice(QStringLiteral("это вопрос «верно или неверно»")));
            return;
        }

        QList<Item> items;
        QString leading;
        for (qsizetype i = 0; i < inner.size(); ++i) {
            const QChar c = inner.at(i);
            QString &into = items.isEmpty() ? leading : items.last().text;
            if (c == QLatin1Char('\\') && i + 1 < inner.size()) {
                into.append(c);
                into.append(inner.at(++i));
            } else if (c == QLatin1Char('=') || c == QLatin1Char('~')) {
                items.append({c == QLatin1Char('='), QString()});
            } else {
                into.append(c);
            }
        }
        if (!leading.trimmed().isEmpty()) {
            set.leaveOut(line, QStringLiteral("вопрос пропущен: в фигурных скобках каждый вариант "
                                              "начинается со знака = (верный) или ~ (неверный)"));
            return;
        }

        static const QRegularExpression weight(QStringLiteral(R"(^\s*%(-?\d+(?:[.,]\d+)?)%)"));
        int rightCount = 0;
        int arrows = 0;
        QStringList weights; // as written, each once
        int full = 0;        // variants worth 100 %
        int none = 0;        // variants worth nothing
        for (Item &item : items) {
            const QRegularExpressionMatch w = weight.match(item.text);
            item.worth = item.right ? 100 : 0;
            if (w.hasMatch()) {
                if (!weights.contains(w.captured(0).trimmed()))
                    weights.append(w.captured(0).trimmed());
                item.worth = QString(w.captured(1)).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
                item.text.remove(0, w.capturedLength());
            }
            full += item.worth == 100 ? 1 : 0;
            none += item.worth == 0 ? 1 : 0;
            const qsizetype feedbackAt = findUnescaped(item.text, u"#");
            if (feedbackAt >= 0) {
                item.text.truncate(feedbackAt);
                feedback = true;
            }
            if (item.right) {
                ++rightCount;
                if (findUnescaped(item.text, u"->") >= 0)
                    ++arrows;
            }
        }
        int wrongCount = int(items.size()) - rightCount;
        if (wrongCount == 0 && rightCount > 0 && arrows == rightCount) {
            set.leaveOut(line, notSingleChoice(QStringLiteral("это вопрос на соответствие")));
            return;
        }
        if (!weights.isEmpty()) {
            // One variant worth all and the others nothing is single-choice.
            if (full != 1 || full + none != items.size()) {
                set.leaveOut(line, notSingleChoice(QStringLiteral("у вариантов веса в процентах (%1)")
                                                       .arg(weights.join(QStringLiteral(", ")))));
                return;
            }
            for (Item &item : items)
                item.right = item.worth == 100;
            rightCount = 1;
            wrongCount = int(items.size()) - 1;
        }
        if (wrongCount == 0) {
            set.leaveOut(line, notSingleChoice(QStringLiteral("это вопрос с кратким ответом (все "
                                                              "варианты со знаком =)")));
            return;
        }
        if (rightCount == 0) {
            set.leaveOut(line, QStringLiteral("вопрос пропущен: ни один вариант не отмечен знаком "
                                              "= как верный"));
            return;
        }
        if (rightCount > 1) {
            set.leaveOut(line, notSingleChoice(QStringLiteral("в нём несколько верных "
                                                              "вариантов со знаком =")));
            return;
        }

        Question q;
        q.origin = line;
        bool htmlRemoved = false;
        int emptyVariants = 0;
        for (Item &item : items) {
            const TextFormat itemFormat = takeFormat(item.text, format);
            const QString text = textOf(item.text, itemFormat, htmlRemoved);
            if (text.isEmpty()) {
                if (item.right) {
                    set.leaveOut(line, QStringLiteral("вопрос пропущен: верный вариант пуст"));
                    return;
                }
                ++emptyVariants;
                continue;
            }
            q.variants.append(text);
            if (item.right)
                q.right = int(q.variants.size());
        }
        if (q.variants.size() > 4) {
            set.leaveOut(line, QStringLiteral("вопрос пропущен: в нём %1 ответа, а в тесте их не "
                                              "больше четырёх")
                                   .arg(russianCount(q.variants.size(), QStringLiteral("вариант"),
                                                     QStringLiteral("варианта"),
                                                     QStringLiteral("вариантов"))));
            return;
        }
        const QString text = after.trimmed().isEmpty()
                                 ? before
                                 : before + QStringLiteral("_____") + after; // a missing word
        q.text = textOf(text, format, htmlRemoved);
        if (q.text.isEmpty()) {
            set.leaveOut(line, QStringLiteral("вопрос пропущен: нет текста вопроса"));
            return;
        }
        if (emptyVariants > 0)
            set.note(line, QStringLiteral("пустой вариант ответа пропущен"));
        if (htmlRemoved && !m_htmlNoted) {
            set.note(line, QStringLiteral("разметка HTML убрана из текста (это относится и к "
                                          "следующим вопросам)"));
            m_htmlNoted = true;
        }
        if (!weights.isEmpty() && !m_weightsNoted) {
            set.note(line, QStringLiteral("веса вариантов в процентах: вариант с весом 100% взят "
                                          "как верный, остальные как неверные (это относится и к "
                                          "следующим вопросам)"));
            m_weightsNoted = true;
        }
        if (feedback && !m_feedbackNoted) {
            set.note(line, QStringLiteral("пояснения к ответам (после знака #) пропущены: в тесте "
                                          "для них нет места (это относится и к следующим "
                                          "вопросам)"));
            m_feedbackNoted = true;
        }
        set.questions.append(q);
    }
};

} // namespace

QuestionSet readGift(const QStringList &lines)
{
    Reader reader;
    for (const Block &b : blocksOf(lines))
        reader.block(b);
    return reader.set;
}
