#include "GiftReader.h"

#include "HtmlText.h"
#include "TextEnds.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace {

// A question's lines between blank lines, comments left out, each line trimmed.
struct Block {
    QList<int> lineNumbers;
    QStringList lines;
};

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

// How a text of the format holds HTML: marked as HTML, or in GIFT's default
// format, which may hold it; none for plain text and Markdown.
std::optional<HtmlReading> htmlReading(TextFormat format)
{
    switch (format) {
    case TextFormat::Html:
        return HtmlReading::Declared;
    case TextFormat::Moodle:
        return HtmlReading::Default;
    case TextFormat::Plain:
    case TextFormat::Markdown:
        break;
    }
    return std::nullopt;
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

class Reader : public QuestionReader {
public:
    Reader(QuestionSet &set, QuestionTaker take) : set(set), m_take(std::move(take)) {}

    void line(QStringView raw) override
    {
        ++m_number;
        const QStringView line = trimBlanks(raw);
        if (line.startsWith(QLatin1String("//")))
            return;
        if (line.isEmpty()) {
            block();
            return;
        }
        m_block.lineNumbers.append(m_number);
        m_block.lines.append(line.toString());
    }

    void end() override { block(); }

private:
    QuestionSet &set;
    QuestionTaker m_take;
    int m_number = 0;
    Block m_block;
    bool m_categorySeen = false;
    bool m_feedbackNoted = false;
    bool m_htmlNoted = false;
    bool m_weightsNoted = false;

    void block()
    {
        static const QRegularExpression categoryLine(QStringLiteral(R"(^\$CATEGORY:)"),
                                                     QRegularExpression::CaseInsensitiveOption);
        // One category line or several in a row above the question.
        qsizetype first = 0;
        for (; first < m_block.lines.size(); ++first) {
            const QRegularExpressionMatch m = categoryLine.match(m_block.lines.at(first));
            if (!m.hasMatch())
                break;
            category(m_block.lineNumbers.at(first), m_block.lines.at(first).mid(m.capturedLength()));
        }
        if (first < m_block.lines.size())
            question(m_block.lineNumbers.at(first),
                     QStringList(m_block.lines.sliced(first)).join(QLatin1Char('\n')));
        m_block.lineNumbers.clear();
        m_block.lines.clear();
    }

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
    // htmlRemoved tells whether any markup went; unshowable names the first
    // thing plain text cannot show.
    static QString textOf(const QString &raw, TextFormat format, bool &htmlRemoved, QString &unshowable)
    {
        QString text = trimBlanks(unescape(raw));
        if (const std::optional<HtmlReading> reading = htmlReading(format)) {
            const PlainText plain = htmlToText(text, *reading);
            htmlRemoved = htmlRemoved || plain.changed;
            if (unshowable.isEmpty())
                unshowable = plain.unshowable;
            text = plain.text;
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
        // The question's own words name it in every note.
        QString start = s.mid(pos, open < 0 ? -1 : open - pos);
        const TextFormat startFormat = takeFormat(start, TextFormat::Moodle);
        start = unescape(start.isEmpty() ? s : start);
        if (const std::optional<HtmlReading> reading = htmlReading(startFormat))
            start = htmlToText(start, *reading).text;
        const QString excerpt = firstWords(start);
        auto leaveOut = [&](const QString &reason) { set.leaveOut(line, reason, excerpt); };

        if (open < 0) {
            set.describe(line, QStringLiteral("описание (текст без вариантов ответа в фигурных "
                                              "скобках { }) пропущено: это не вопрос"),
                         excerpt);
            return;
        }
        const qsizetype close = findUnescaped(s, u"}", open + 1);
        if (close < 0) {
            leaveOut(QStringLiteral("вопрос пропущен: нет закрывающей скобки } после вариантов "
                                    "ответа"));
            return;
        }
        QString before = s.mid(pos, open - pos);
        const QString after = s.mid(close + 1);
        if (findUnescaped(after, u"{") >= 0) {
            leaveOut(QStringLiteral("вопрос пропущен: в нём больше одного блока ответов { }"));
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
            static const QString essay =
                notSingleChoice(QStringLiteral("это эссе (ответ своими словами)"));
            leaveOut(essay);
            return;
        }
        if (answers.startsWith(QLatin1Char('#'))) {
            static const QString numeric = notSingleChoice(QStringLiteral("это числовой вопрос"));
            leaveOut(numeric);
            return;
        }
        const qsizetype hash = findUnescaped(answers, u"#");
        const QString head = (hash < 0 ? answers : answers.left(hash)).trimmed().toUpper();
        if (head == QLatin1String("T") || head == QLatin1String("F") || head == QLatin1String("TRUE")
            || head == QLatin1String("FALSE")) {
            static const QString trueFalse =
                notSingleChoice(QStringLiteral("это вопрос «верно или неверно»"));
            leaveOut(trueFalse);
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
            leaveOut(QStringLiteral("вопрос пропущен: в фигурных скобках каждый вариант начинается "
                                    "со знака = (верный) или ~ (неверный)"));
            return;
        }

        static const QRegularExpression weight(QStringLiteral(R"(^\s*%(-?\d+(?:[.,]\d+)?)%)"));
        int rightCount = 0;
        int arrows = 0;
        QStringList weights; // as written, each once
        for (Item &item : items) {
            const QRegularExpressionMatch w = weight.match(item.text);
            item.worth = item.right ? 100 : 0;
            if (w.hasMatch()) {
                if (!weights.contains(w.captured(0).trimmed()))
                    weights.append(w.captured(0).trimmed());
                item.worth = QString(w.captured(1)).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
                item.text.remove(0, w.capturedLength());
            }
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
        const int wrongCount = int(items.size()) - rightCount;
        // Every answer after "=", weighed or not, is what GIFT calls a short
        // answer: the student types one of them.
        if (wrongCount == 0 && rightCount > 0) {
            static const QString matching =
                notSingleChoice(QStringLiteral("это вопрос на соответствие"));
            static const QString shortAnswer = notSingleChoice(
                QStringLiteral("это вопрос с кратким ответом (все варианты со знаком =)"));
            leaveOut(arrows == rightCount ? matching : shortAnswer);
            return;
        }
        if (!weights.isEmpty()) {
            // One variant worth all and the others, all after "~", nothing is
            // single-choice.
            const qsizetype full = std::count_if(items.cbegin(), items.cend(),
                                                 [](const Item &i) { return i.worth == 100; });
            const bool othersWrong = std::all_of(items.cbegin(), items.cend(), [](const Item &i) {
                return i.worth == 100 || (!i.right && i.worth == 0);
            });
            if (full != 1 || !othersWrong) {
                leaveOut(notSingleChoice(QStringLiteral("у вариантов веса в процентах (%1)")
                                             .arg(weights.join(QStringLiteral(", ")))));
                return;
            }
            for (Item &item : items)
                item.right = item.worth == 100;
            rightCount = 1;
        }
        if (rightCount == 0) {
            leaveOut(QStringLiteral("вопрос пропущен: ни один вариант не отмечен знаком = как "
                                    "верный"));
            return;
        }
        if (rightCount > 1) {
            static const QString several =
                notSingleChoice(QStringLiteral("в нём несколько верных вариантов со знаком ="));
            leaveOut(several);
            return;
        }

        Question q;
        q.origin = line;
        bool htmlRemoved = false;
        QString unshowable;
        auto notShowable = [&] {
            return QStringLiteral("вопрос пропущен: в нём есть %1, а в тест переносится только "
                                  "простой текст")
                .arg(unshowable);
        };
        int emptyVariants = 0;
        for (Item &item : items) {
            const TextFormat itemFormat = takeFormat(item.text, format);
            const QString text = textOf(item.text, itemFormat, htmlRemoved, unshowable);
            if (text.isEmpty()) {
                if (item.right) {
                    leaveOut(unshowable.isEmpty() ? QStringLiteral("вопрос пропущен: верный вариант пуст")
                                                  : notShowable());
                    return;
                }
                ++emptyVariants;
                continue;
            }
            q.variants.append(text);
            if (item.right)
                q.right = int(q.variants.size());
        }
        if (const QString why = variantCountMisfit(q.variants.size()); !why.isEmpty()) {
            leaveOut(why);
            return;
        }
        const QString text = after.trimmed().isEmpty()
                                 ? before
                                 : before + QStringLiteral("_____") + after; // a missing word
        q.text = textOf(text, format, htmlRemoved, unshowable);
        if (!unshowable.isEmpty()) {
            leaveOut(notShowable());
            return;
        }
        if (q.text.isEmpty()) {
            leaveOut(QStringLiteral("вопрос пропущен: нет текста вопроса"));
            return;
        }
        if (emptyVariants > 0)
            set.note(line, QStringLiteral("пустой вариант ответа пропущен"), excerpt);
        if (htmlRemoved && !m_htmlNoted) {
            set.note(line, QStringLiteral("разметка HTML убрана из текста (это относится и к "
                                          "следующим вопросам)"),
                     excerpt);
            m_htmlNoted = true;
        }
        if (!weights.isEmpty() && !m_weightsNoted) {
            set.note(line, QStringLiteral("веса вариантов в процентах: вариант с весом 100% взят "
                                          "как верный, остальные как неверные (это относится и к "
                                          "следующим вопросам)"),
                     excerpt);
            m_weightsNoted = true;
        }
        if (feedback && !m_feedbackNoted) {
            set.note(line, QStringLiteral("пояснения к ответам (после знака #) пропущены: в тесте "
                                          "для них нет места (это относится и к следующим "
                                          "вопросам)"),
                     excerpt);
            m_feedbackNoted = true;
        }
        m_take(std::move(q));
    }
};

} // namespace

std::unique_ptr<QuestionReader> giftReader(QuestionSet &set, QuestionTaker take)
{
    return std::make_unique<Reader>(set, std::move(take));
}

QuestionSet readGift(const QStringList &lines)
{
    return readLines(lines, giftReader);
}
