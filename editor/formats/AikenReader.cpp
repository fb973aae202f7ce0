#include "AikenReader.h"

#include "TexFormula.h"
#include "TextEnds.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace {

constexpr QChar Nbsp(0x00A0);

// How a line is lettered like a variant: "A. текст", "B)текст", "C." alone.
struct VariantLine {
    QChar letter; // as written
    QChar latin;  // the Latin letter it stands for, null when none
    bool cyrillic = false;
};

// The variant's own text on a line lettered like a variant.
QString variantText(const QString &line)
{
    return trimBlanks(line.mid(2));
}

// The Latin letter that a Cyrillic capital looks exactly like among A to D.
QChar latinLookAlike(QChar c)
{
    switch (c.unicode()) {
    case u'А':
        return QLatin1Char('A');
    case u'В':
        return QLatin1Char('B');
    case u'С':
        return QLatin1Char('C');
    default:
        return QChar();
    }
}

bool isCyrillicCapital(QChar c)
{
    return (c >= QChar(u'А') && c <= QChar(u'Я')) || c == QChar(u'Ё');
}

// "A." wants a blank after it ("A.S. Пушкин" is text), "A)" does not: the
// platforms read "A)Текст" as a variant too.
std::optional<VariantLine> variantOf(const QString &line)
{
    if (line.size() < 2)
        return std::nullopt;
    const QChar letter = line.at(0);
    const QChar mark = line.at(1);
    const bool latin = letter >= QLatin1Char('A') && letter <= QLatin1Char('Z');
    const bool cyrillic = isCyrillicCapital(letter);
    if (!latin && !cyrillic)
        return std::nullopt;
    if (mark == QLatin1Char('.')) {
        if (line.size() > 2 && !isBlank(line.at(2)))
            return std::nullopt;
    } else if (mark != QLatin1Char(')')) {
        return std::nullopt;
    }
    return VariantLine{letter, latin ? letter : latinLookAlike(letter), cyrillic};
}

const QRegularExpression &answerLine()
{
    static const QRegularExpression answer(QStringLiteral(R"(^ANSWER[ \t]*:(.*)$)"),
                                           QRegularExpression::CaseInsensitiveOption);
    return answer;
}

// "A, C", "B D" or "AB": letters, each after a blank, a comma or a semicolon
// or none. (A pattern for this took minutes over a line padded with blanks.)
bool isSeveralLetters(QStringView answer)
{
    const auto isLatin = [](QChar c) {
        return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
    };
    int letters = 0;
    bool separator = true; // before the first letter, as after one
    for (qsizetype i = 0; i < answer.size(); ++i) {
        const QChar c = answer.at(i);
        if (isLatin(c)) {
            ++letters;
            separator = false;
        } else if (c == QLatin1Char(',') || c == QLatin1Char(';')) {
            if (separator)
                return false; // two in a row, or one before the first letter
            separator = true;
        } else if (c != QLatin1Char(' ') && c != QLatin1Char('\t')) {
            return false;
        }
    }
    return letters >= 2 && !separator;
}

// A line not yet known to be text or a variant: that is settled by the
// ANSWER line below it, or by the next question's text.
struct Pending {
    int number = 0;
    QString text;
    bool guarded = false;               // written after a no-break space: text whatever it looks like
    std::optional<VariantLine> variant; // lettered like a variant
    bool afterBlank = false;            // a blank line stands between it and the line above
    bool isA() const { return variant && variant->latin == QLatin1Char('A'); }
};

} // namespace
Q_DECLARE_TYPEINFO(Pending, Q_RELOCATABLE_TYPE); // a long stretch of lines grows in place
namespace {

class Reader : public QuestionReader {
public:
    Reader(QuestionSet &set, QuestionTaker take) : set(set), m_take(std::move(take)) {}

    void line(QStringView raw) override
    {
        ++m_number;
        QString text = trimBlanks(raw).toString();
        if (text.isEmpty()) {
            m_blank = !m_pending.isEmpty();
            return;
        }
        // A no-break space before what would not be text keeps it text.
        const bool guarded = text.startsWith(Nbsp) && aikenLineNeedsGuard(text.mid(1));
        if (guarded)
            text.remove(0, 1);
        const QRegularExpressionMatch a = guarded ? QRegularExpressionMatch() : answerLine().match(text);
        if (a.hasMatch()) {
            if (m_pending.isEmpty())
                set.note(m_number, QStringLiteral("строка ANSWER без вопроса перед ней пропущена"));
            else
                finish(trimBlanks(a.captured(1)));
            return;
        }
        Pending p{m_number, text, guarded, guarded ? std::nullopt : variantOf(text),
                  m_blank && !m_pending.isEmpty()};
        m_blank = false;
        // Text below two variants or more begins the next question: the one
        // above lacks its answer line.
        if (!p.variant && m_lastA >= 0 && m_pending.size() - m_lastA >= 2) {
            settle(0, m_pending.size());
            clear();
            p.afterBlank = false;
        }
        if (!p.variant)
            m_lastA = -1;
        else if (p.isA())
            m_lastA = m_pending.size();
        m_pending.append(std::move(p));
    }

    void end() override
    {
        settle(0, m_pending.size());
        clear();
    }

private:
    QuestionSet &set;
    QuestionTaker m_take;
    int m_number = 0;
    QList<Pending> m_pending;
    // The last line lettered A among the lettered lines at the end of
    // m_pending, -1 when there is none: the variants begin there.
    qsizetype m_lastA = -1;
    bool m_blank = false;
    bool m_lookAlikeNoted = false;
    bool m_severalExplained = false; // why a test has no such question was said

    void clear()
    {
        m_pending.clear();
        m_lastA = -1;
        m_blank = false;
    }

    // The first of the lines [from, to) that stand after the last blank line
    // among them.
    qsizetype lastParagraph(qsizetype from, qsizetype to) const
    {
        for (qsizetype i = to - 1; i > from; --i) {
            if (m_pending.at(i).afterBlank)
                return i;
        }
        return from;
    }

    // Just after the last run of two or more lines lettered A, B and so on
    // among lines [from, to); from when there is none.
    qsizetype afterVariants(qsizetype from, qsizetype to) const
    {
        qsizetype after = from;
        for (qsizetype i = from; i < to; ++i) {
            if (!m_pending.at(i).isA())
                continue;
            qsizetype j = i + 1;
            while (j < to && m_pending.at(j).variant
                   && m_pending.at(j).variant->latin == QChar(char16_t(u'A' + (j - i))))
                ++j;
            if (j - i >= 2)
                after = j;
            i = j - 1;
        }
        return after;
    }

    QString joined(qsizetype from, qsizetype to) const
    {
        QStringList parts;
        for (qsizetype i = from; i < to; ++i)
            parts.append(m_pending.at(i).text);
        return parts.join(QLatin1Char('\n'));
    }

    // Lines [from, to) that no ANSWER line closed, paragraph by paragraph: one
    // that ends in variants is a question without its answer, any other is
    // text that belongs to no question. Variants after a blank line belong to
    // the text above it.
    void settle(qsizetype from, qsizetype to)
    {
        while (from < to) {
            qsizetype end = from + 1;
            while (end < to && (!m_pending.at(end).afterBlank || m_pending.at(end).isA()))
                ++end;
            bool variants = false;
            for (qsizetype i = end - 1; i >= from && m_pending.at(i).variant && !variants; --i)
                variants = m_pending.at(i).isA();
            const Pending &first = m_pending.at(from);
            if (variants)
                set.leaveOut(first.number,
                             QStringLiteral("вопрос пропущен: после вариантов нет строки «ANSWER:» с "
                                            "буквой верного варианта"),
                             firstWords(first.text));
            else
                set.describe(first.number,
                             QStringLiteral("текст без вариантов ответа пропущен: это не вопрос "
                                            "(текст вопроса — строки прямо над его вариантами)"),
                             firstWords(first.text));
            from = end;
        }
    }

    void noteLookAlike(int line, const QString &excerpt)
    {
        if (m_lookAlikeNoted)
            return;
        set.note(line, QStringLiteral("русские буквы А, В, С прочитаны как латинские A, B, C "
                                      "(это относится и к следующим вопросам)"),
                 excerpt);
        m_lookAlikeNoted = true;
    }

    // The ANSWER line closes the variants above it: the lettered lines from
    // the last one lettered A down to it. Every line above them is text,
    // whatever letter it begins with ("E. coli", "J. S. Bach").
    void finish(const QString &answer)
    {
        const qsizetype count = m_pending.size();
        const bool lettered = m_pending.constLast().variant.has_value();
        const qsizetype variantsFrom = m_lastA >= 0 ? m_lastA : count;
        // Paragraphs above the question's own, and variants in the order of
        // the letters that some text follows, are what earlier questions left.
        const qsizetype textFrom = afterVariants(lastParagraph(0, variantsFrom), variantsFrom);
        settle(0, textFrom);

        // The question begins with its text, or with its first variant when
        // it has none.
        const int line = m_pending.at(textFrom).number;
        const QString text = joined(textFrom, variantsFrom);
        const QString excerpt = firstWords(text.isEmpty() ? m_pending.at(textFrom).text : text);
        QList<VariantLine> variants;
        QStringList variantTexts;
        for (qsizetype i = variantsFrom; i < count; ++i) {
            variants.append(*m_pending.at(i).variant);
            variantTexts.append(variantText(m_pending.at(i).text));
        }
        clear();
        auto leaveOut = [&](const QString &reason) { set.leaveOut(line, reason, excerpt); };

        if (variants.isEmpty()) {
            leaveOut(lettered ? QStringLiteral("вопрос пропущен: варианты обозначают буквами по "
                                               "порядку, начиная с A")
                              : QStringLiteral("вопрос пропущен: нет вариантов ответа (A. или A))"));
            return;
        }
        if (text.isEmpty()) {
            leaveOut(QStringLiteral("вопрос пропущен: нет текста вопроса (над вариантами ответа "
                                    "должна стоять строка с вопросом)"));
            return;
        }
        bool lookAlike = false;
        for (qsizetype i = 0; i < variants.size(); ++i) {
            const VariantLine &v = variants.at(i);
            if (v.latin.isNull()) {
                leaveOut(QStringLiteral("вопрос пропущен: вариант обозначен буквой «%1», а "
                                        "варианты обозначают латинскими буквами от A до D")
                             .arg(v.letter));
                return;
            }
            lookAlike = lookAlike || v.cyrillic;
            if (v.latin == QChar(char16_t(u'A' + i)))
                continue;
            const bool twice = std::any_of(variants.cbegin(), variants.cbegin() + i,
                                           [&](const VariantLine &w) { return w.latin == v.latin; });
            if (twice)
                leaveOut(QStringLiteral("вопрос пропущен: буквой %1 обозначены два варианта").arg(v.latin));
            else
                leaveOut(QStringLiteral("вопрос пропущен: варианты обозначают буквами по порядку, "
                                        "а после %1 стоит %2")
                             .arg(variants.at(i - 1).latin)
                             .arg(v.latin));
            return;
        }

        if (isSeveralLetters(answer)) {
            leaveOut(m_severalExplained
                         ? QStringLiteral("вопрос пропущен: в строке ANSWER несколько букв")
                         : QStringLiteral("вопрос пропущен: в строке ANSWER несколько букв, а в тесте "
                                          "бывают только вопросы с одним верным вариантом"));
            m_severalExplained = true;
            return;
        }
        if (answer.size() != 1 || !answer.at(0).isLetter()) {
            leaveOut(QStringLiteral("вопрос пропущен: в строке ANSWER нет буквы верного варианта"));
            return;
        }
        const QChar written = answer.at(0).toUpper();
        QChar letter = written;
        if (!(written >= QLatin1Char('A') && written <= QLatin1Char('Z'))) {
            letter = latinLookAlike(written);
            if (letter.isNull()) {
                leaveOut(QStringLiteral("вопрос пропущен: в строке ANSWER буква «%1», а верный "
                                        "вариант называют латинской буквой от A до D")
                             .arg(answer.at(0)));
                return;
            }
            lookAlike = true;
        }

        Question q;
        q.origin = line;
        q.text = text;
        int emptyVariants = 0;
        for (qsizetype i = 0; i < variants.size(); ++i) {
            const VariantLine &v = variants.at(i);
            const QString &variant = variantTexts.at(i);
            if (variant.isEmpty()) {
                if (v.latin == letter) {
                    leaveOut(QStringLiteral("вопрос пропущен: верный вариант пуст"));
                    return;
                }
                ++emptyVariants;
                continue;
            }
            q.variants.append(variant);
            if (v.latin == letter)
                q.right = int(q.variants.size());
        }
        if (q.right == 0 && q.variants.size() <= 4) {
            leaveOut(QStringLiteral("вопрос пропущен: в строке ANSWER буква %1, а варианта с такой "
                                    "буквой нет")
                         .arg(letter));
            return;
        }
        if (const QString why = variantCountMisfit(q.variants.size()); !why.isEmpty()) {
            leaveOut(why);
            return;
        }
        // The platforms typeset a formula in TeX; the test would show its source.
        QString formula = formulaIn(q.text);
        for (qsizetype i = 0; i < q.variants.size() && formula.isEmpty(); ++i)
            formula = formulaIn(q.variants.at(i));
        if (!formula.isEmpty()) {
            leaveOut(QStringLiteral("вопрос пропущен: в нём есть %1, а в тест переносится только "
                                    "простой текст")
                         .arg(formula));
            return;
        }
        if (lookAlike)
            noteLookAlike(line, excerpt);
        if (emptyVariants > 0)
            set.note(line, QStringLiteral("пустой вариант ответа пропущен"), excerpt);
        m_take(std::move(q));
    }
};

} // namespace

bool aikenLineNeedsGuard(const QString &line)
{
    // Behind any number of no-break spaces.
    QStringView text = trimBlanks(QStringView(line));
    while (text.startsWith(Nbsp))
        text = trimBlanks(text.sliced(1));
    const QString rest = text.toString();
    return answerLine().match(rest).hasMatch() || variantOf(rest).has_value();
}

std::unique_ptr<QuestionReader> aikenReader(QuestionSet &set, QuestionTaker take)
{
    return std::make_unique<Reader>(set, std::move(take));
}

QuestionSet readAiken(const QStringList &lines)
{
    return readLines(lines, aikenReader);
}
