#include "GiftReader.h"

#include "HtmlText.h"
#include "MarkdownText.h"
#include "TexFormula.h"
#include "TextEnds.h"

#include <QRegularExpression>
#include <QHash>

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

struct Item {
    bool right = false;
    QString text;
    double worth = 0; // in per cent: a weight written, or 100 after "=" and 0 after "~"
};

// What the answers of one block come to, item by item as they end: a run of
// "~" or of weights is counted, not kept. A test's question has four
// variants at most, so only the first few items with text are kept.
struct Answers {
    static constexpr qsizetype Kept = 16;
    QList<Item> kept;            // with text, or worth all: the first Kept of them
    qsizetype notKept = 0;       // items with text beyond those
    qsizetype blank = 0;         // wrong items without text
    qsizetype count = 0;         // every item
    int rightCount = 0;          // after "="
    int arrows = 0;              // right items that pair "a -> b"
    qsizetype full = 0;          // worth 100
    bool othersWrong = true;     // every other is after "~" and worth nothing or less
    bool penalties = false;      // some item worth less than nothing
    bool weighed = false;
    bool feedback = false;
    QStringList weightsShown;    // the first few weights as written, each once
    bool moreWeights = false;    // and others after them

    void add(Item &&item)
    {
        static const QRegularExpression weight(QStringLiteral(R"(^\s*%(-?\d+(?:[.,]\d+)?)%)"));
        ++count;
        // Most items have no weight: the pattern is not tried on them.
        const QStringView start = trimBlanks(QStringView(item.text));
        const QRegularExpressionMatch w = start.startsWith(QLatin1Char('%'))
                                              ? weight.match(item.text)
                                              : QRegularExpressionMatch();
        item.worth = item.right ? 100 : 0;
        if (w.hasMatch()) {
            weighed = true;
            // A few are named; a question of many is not kept whole to count them.
            constexpr qsizetype Shown = 4;
            const QString written = w.captured(0).trimmed();
            if (!weightsShown.contains(written)) {
                if (weightsShown.size() < Shown)
                    weightsShown.append(written);
                else
                    moreWeights = true;
            }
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
        if (item.worth == 100)
            ++full;
        else if (item.right || item.worth > 0)
            othersWrong = false;
        penalties = penalties || item.worth < 0;
        if (trimBlanks(QStringView(item.text)).isEmpty() && !item.right && item.worth != 100)
            ++blank;
        else if (kept.size() < Kept)
            kept.append(std::move(item));
        else
            ++notKept;
    }

    QString weights() const
    {
        return weightsShown.join(QStringLiteral(", ")) + (moreWeights ? QStringLiteral(", …") : QString());
    }
};

// The answers between the braces, split at "=" and "~"; text before the
// first of them is what leading holds. "~=" is one right answer, as some
// exporters write it.
Answers splitAnswers(QStringView inner, QString &leading)
{
    Answers answers;
    std::optional<Item> current;
    for (qsizetype i = 0; i < inner.size(); ++i) {
        const QChar c = inner.at(i);
        QString &into = current ? current->text : leading;
        if (c == QLatin1Char('\\') && i + 1 < inner.size()) {
            into.append(c);
            into.append(inner.at(++i));
        } else if (c == QLatin1Char('=') && current && !current->right && current->text.isEmpty()) {
            current->right = true;
        } else if (c == QLatin1Char('=') || c == QLatin1Char('~')) {
            if (current)
                answers.add(std::move(*current));
            current = Item{c == QLatin1Char('='), QString()};
        } else {
            into.append(c);
        }
    }
    if (current)
        answers.add(std::move(*current));
    return answers;
}

// What markup went from the texts of a question.
struct Removed {
    bool html = false;
    bool markdown = false;
};

class Reader : public QuestionReader {
public:
    Reader(QuestionSet &set, QuestionTaker take) : set(set), m_take(std::move(take)) {}

    void line(QStringView raw) override
    {
        ++m_number;
        const QStringView line = trimBlanks(raw);
        if (line.startsWith(QLatin1String("//"))) {
            // A comment after a whole question ends it: questions are often
            // parted by comment lines alone.
            if (m_answersClosed)
                block();
            return;
        }
        if (line.isEmpty()) {
            block();
            return;
        }
        m_block.lineNumbers.append(m_number);
        m_block.lines.append(line.toString());
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line.at(i);
            if (c == QLatin1Char('\\'))
                ++i;
            else if (c == QLatin1Char('{'))
                m_answersOpen = true;
            else if (c == QLatin1Char('}') && m_answersOpen)
                m_answersClosed = true;
        }
    }

    void end() override { block(); }

private:
    QuestionSet &set;
    QuestionTaker m_take;
    int m_number = 0;
    Block m_block;
    bool m_answersOpen = false;   // the block has a "{"
    bool m_answersClosed = false; // and a "}" after it
    bool m_categorySeen = false;
    bool m_feedbackNoted = false;
    bool m_htmlNoted = false;
    bool m_markdownNoted = false;
    bool m_weightsNoted = false;
    bool m_penaltiesNoted = false;
    // The reason for each kind of question after the first, which gave it in
    // full: one text shared by all their notes.
    QHash<QString, QString> m_explained;

    // Why a question of this kind is left out; the reason a test has none
    // of them is said with the first one.
    // The detail, in brackets after the kind, is this question's own.
    QString notSingleChoice(const QString &kind, const QString &detail = {})
    {
        const QString what = detail.isEmpty() ? kind : QStringLiteral("%1 (%2)").arg(kind, detail);
        if (const auto said = m_explained.constFind(kind); said != m_explained.cend())
            return detail.isEmpty() ? *said : QStringLiteral("вопрос пропущен: %1").arg(what);
        m_explained.insert(kind, QStringLiteral("вопрос пропущен: %1").arg(kind));
        return QStringLiteral("вопрос пропущен: %1, а в тесте бывают только вопросы с одним верным "
                              "вариантом из нескольких")
            .arg(what);
    }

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
        m_answersOpen = false;
        m_answersClosed = false;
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

    // A text as the test holds it: escapes resolved, HTML and Markdown made
    // plain text. removed tells what markup went; unshowable names the first
    // thing plain text cannot show.
    static QString textOf(const QString &raw, TextFormat format, Removed &removed, QString &unshowable)
    {
        QString text = trimBlanks(unescape(raw));
        if (const std::optional<HtmlReading> reading = htmlReading(format)) {
            const PlainText plain = htmlToText(text, *reading);
            removed.html = removed.html || plain.changed;
            if (unshowable.isEmpty())
                unshowable = plain.unshowable;
            text = plain.text;
        } else if (format == TextFormat::Markdown) {
            QString plain = markdownToText(text);
            removed.markdown = removed.markdown || plain != text;
            text = std::move(plain);
        }
        if (unshowable.isEmpty())
            unshowable = formulaIn(text);
        return text;
    }

    // The words a teacher finds the question by: its text with the gap as
    // "___", or its title when it has no text.
    static QString excerptOf(const QString &title, const QString &before, const QString &after)
    {
        QString text = before;
        const TextFormat format = takeFormat(text, TextFormat::Moodle);
        QString afterText = after;
        takeFormat(afterText, format);
        if (!trimBlanks(QStringView(afterText)).isEmpty())
            text = trimBlanks(text) + QStringLiteral(" ___ ") + trimBlanks(afterText);
        Removed removed;
        QString unshowable;
        text = textOf(text, format, removed, unshowable);
        if (text.isEmpty())
            text = textOf(title, TextFormat::Moodle, removed, unshowable);
        return firstWords(text);
    }

    void question(int line, const QString &s)
    {
        qsizetype pos = 0;
        QString title;
        if (s.startsWith(QLatin1String("::"))) {
            const qsizetype titleEnd = findUnescaped(s, u"::", 2);
            if (titleEnd >= 0) {
                title = s.mid(2, titleEnd - 2);
                pos = titleEnd + 2; // the test has no place for a title
            }
        }
        const qsizetype open = findUnescaped(s, u"{", pos);
        const qsizetype close = open < 0 ? -1 : findUnescaped(s, u"}", open + 1);
        QString before = s.mid(pos, open < 0 ? -1 : open - pos);
        const QString after = close < 0 ? QString() : s.mid(close + 1);
        const QString excerpt = excerptOf(title, before, after);
        // Every reason the question has, said together on its line.
        QStringList reasons;
        const auto leaveOut = [&](const QString &reason) { reasons.append(reason); };
        const auto done = [&] {
            for (const QString &reason : std::as_const(reasons))
                set.leaveOut(line, reason, excerpt);
        };
        const bool noText = trimBlanks(QStringView(before)).isEmpty()
                            && trimBlanks(QStringView(after)).isEmpty();
        static const QString noTextReason = QStringLiteral("вопрос пропущен: нет текста вопроса");

        if (open < 0) {
            set.describe(line, QStringLiteral("описание (текст без вариантов ответа в фигурных "
                                              "скобках { }) пропущено: это не вопрос"),
                         excerpt);
            return;
        }
        if (close < 0) {
            leaveOut(QStringLiteral("вопрос пропущен: нет закрывающей скобки } после вариантов "
                                    "ответа"));
            return done();
        }
        if (findUnescaped(after, u"{") >= 0) {
            leaveOut(QStringLiteral("вопрос пропущен: в нём больше одного блока ответов { }"));
            return done();
        }
        const TextFormat format = takeFormat(before, TextFormat::Moodle);
        QString inner = s.mid(open + 1, close - open - 1);

        bool feedback = false;
        const qsizetype general = findUnescaped(inner, u"####");
        if (general >= 0) {
            inner.truncate(general);
            feedback = true;
        }
        const QStringView answersText = trimBlanks(QStringView(inner));
        const auto otherKind = [&](const QString &kind) {
            leaveOut(notSingleChoice(kind));
            if (noText)
                leaveOut(noTextReason);
            done();
        };
        if (answersText.isEmpty())
            return otherKind(QStringLiteral("это эссе (ответ своими словами)"));
        if (answersText.startsWith(QLatin1Char('#')))
            return otherKind(QStringLiteral("это числовой вопрос"));
        const qsizetype hash = findUnescaped(answersText, u"#");
        const QString head =
            trimBlanks(hash < 0 ? answersText : answersText.left(hash)).toString().toUpper();
        if (head == QLatin1String("T") || head == QLatin1String("F") || head == QLatin1String("TRUE")
            || head == QLatin1String("FALSE"))
            return otherKind(QStringLiteral("это вопрос «верно или неверно»"));

        QString leading;
        Answers answers = splitAnswers(inner, leading);
        feedback = feedback || answers.feedback;
        if (!trimBlanks(QStringView(leading)).isEmpty()) {
            leaveOut(QStringLiteral("вопрос пропущен: в фигурных скобках каждый вариант начинается "
                                    "со знака = (верный) или ~ (неверный)"));
            if (noText)
                leaveOut(noTextReason);
            return done();
        }
        // Every answer after "=", weighed or not, is what GIFT calls a short
        // answer: the student types one of them.
        if (answers.rightCount == answers.count && answers.rightCount > 0)
            return otherKind(answers.arrows == answers.rightCount
                                 ? QStringLiteral("это вопрос на соответствие")
                                 : QStringLiteral("это вопрос с кратким ответом (все варианты со "
                                                  "знаком =)"));
        bool structural = true;
        if (answers.weighed) {
            // One variant worth all and the others, all after "~", worth
            // nothing or a penalty is single-choice.
            if (answers.full != 1 || !answers.othersWrong) {
                leaveOut(notSingleChoice(QStringLiteral("у вариантов веса в процентах"),
                                         answers.weights()));
                structural = false;
            } else {
                for (Item &item : answers.kept)
                    item.right = item.worth == 100;
                answers.rightCount = 1;
            }
        }
        if (structural && answers.rightCount == 0)
            leaveOut(QStringLiteral("вопрос пропущен: ни один вариант не отмечен знаком = как "
                                    "верный"));
        else if (structural && answers.rightCount > 1)
            leaveOut(notSingleChoice(QStringLiteral("в нём несколько верных вариантов со знаком =")));

        Question q;
        q.origin = line;
        Removed removed;
        QString unshowable;
        qsizetype emptyVariants = answers.blank;
        bool rightEmpty = false;
        for (Item &item : answers.kept) {
            const TextFormat itemFormat = takeFormat(item.text, format);
            const QString text = textOf(item.text, itemFormat, removed, unshowable);
            if (text.isEmpty()) {
                if (item.right)
                    rightEmpty = true;
                else
                    ++emptyVariants;
                continue;
            }
            q.variants.append(text);
            if (item.right)
                q.right = int(q.variants.size());
        }
        const QString text = trimBlanks(QStringView(after)).isEmpty()
                                 ? before
                                 : before + QStringLiteral("_____") + after; // a missing word
        q.text = textOf(text, format, removed, unshowable);
        if (!unshowable.isEmpty())
            leaveOut(QStringLiteral("вопрос пропущен: в нём есть %1, а в тест переносится только "
                                    "простой текст")
                         .arg(unshowable));
        else if (rightEmpty && structural)
            leaveOut(QStringLiteral("вопрос пропущен: верный вариант пуст"));
        // A variant that went for what it showed, or was empty, leaves one
        // fewer: that is the same reason again, unless too many remain.
        const qsizetype variantCount = q.variants.size() + answers.notKept;
        if (variantCount > 4 || (unshowable.isEmpty() && !rightEmpty)) {
            if (const QString why = variantCountMisfit(variantCount); !why.isEmpty())
                leaveOut(why);
        }
        if (q.text.isEmpty())
            leaveOut(noTextReason);
        if (!reasons.isEmpty())
            return done();
        if (emptyVariants > 0)
            set.note(line, QStringLiteral("пустой вариант ответа пропущен"), excerpt);
        if (removed.html && !m_htmlNoted) {
            set.note(line, QStringLiteral("разметка HTML убрана из текста (это относится и к "
                                          "следующим вопросам)"),
                     excerpt);
            m_htmlNoted = true;
        }
        if (removed.markdown && !m_markdownNoted) {
            set.note(line, QStringLiteral("разметка Markdown (выделение знаками * и _) убрана из "
                                          "текста (это относится и к следующим вопросам)"),
                     excerpt);
            m_markdownNoted = true;
        }
        if (answers.weighed && !m_weightsNoted) {
            set.note(line, QStringLiteral("веса вариантов в процентах: вариант с весом 100% взят "
                                          "как верный, остальные как неверные (это относится и к "
                                          "следующим вопросам)"),
                     excerpt);
            m_weightsNoted = true;
        }
        if (answers.penalties && !m_penaltiesNoted) {
            set.note(line, QStringLiteral("штрафы за неверные варианты (отрицательные веса) не "
                                          "перенесены: в тесте неверный ответ просто не засчитывается "
                                          "(это относится и к следующим вопросам)"),
                     excerpt);
            m_penaltiesNoted = true;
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
