#include "AikenReader.h"

#include "RussianNumber.h"
#include "TextEnds.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace {

constexpr QChar Nbsp(0x00A0);

// A line lettered like a variant: "A. текст", "B)текст", "C." alone.
struct VariantLine {
    QChar letter;       // as written
    QChar latin;        // the Latin letter it stands for, null when none
    bool cyrillic = false;
    QString text;
};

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
    return VariantLine{letter, latin ? letter : latinLookAlike(letter), cyrillic,
                       trimBlanks(line.mid(2))};
}

const QRegularExpression &answerLine()
{
    static const QRegularExpression answer(QStringLiteral(R"(^ANSWER[ \t]*:(.*)$)"),
                                           QRegularExpression::CaseInsensitiveOption);
    return answer;
}

struct TextLine {
    int number = 0;
    QString text;
    bool guarded = false; // written after a no-break space: text whatever it looks like
};

class Reader {
public:
    QuestionSet set;

    void line(int number, const QString &raw)
    {
        QString text = trimBlanks(raw);
        if (text.isEmpty()) {
            if (m_variants.isEmpty() && !m_text.isEmpty())
                m_blankAfterText = true;
            return;
        }
        // A no-break space before what would not be text keeps it text.
        const bool guarded = text.startsWith(Nbsp) && aikenLineNeedsGuard(text.mid(1));
        if (guarded)
            text.remove(0, 1);
        const QRegularExpressionMatch a = guarded ? QRegularExpressionMatch() : answerLine().match(text);
        if (a.hasMatch()) {
            if (m_text.isEmpty() && m_variants.isEmpty())
                set.note(number, QStringLiteral("строка ANSWER без вопроса перед ней пропущена"));
            else
                finish(trimBlanks(a.captured(1)));
            return;
        }
        const std::optional<VariantLine> v = guarded ? std::nullopt : variantOf(text);
        // Where a question's text begins, a Cyrillic letter is more likely an
        // initial ("А. С. Пушкин") than a variant; finish() looks again.
        const bool textExpected = m_variants.isEmpty() && m_text.isEmpty();
        if (v && !(v->cyrillic && textExpected)) {
            if (m_variants.isEmpty() && m_text.isEmpty()) {
                set.excerpts.insert(number, firstWords(text));
                m_firstVariantLine = number;
            }
            m_blankAfterText = false;
            m_variants.append(*v);
            return;
        }
        if (!m_variants.isEmpty()) {
            // A text line after the variants begins the next question: this
            // one lacks its answer.
            set.leaveOut(start(), NoAnswer);
            clear();
        } else if (m_blankAfterText) {
            stray();
        }
        if (m_text.isEmpty())
            set.excerpts.insert(number, firstWords(text));
        m_text.append({number, text, guarded});
    }

    void end()
    {
        if (!m_variants.isEmpty())
            set.leaveOut(start(), NoAnswer);
        else if (!m_text.isEmpty())
            stray();
        clear();
    }

private:
    const QString NoAnswer = QStringLiteral("вопрос пропущен: после вариантов нет строки "
                                            "«ANSWER:» с буквой верного варианта");

    QList<TextLine> m_text;
    QList<VariantLine> m_variants;
    int m_firstVariantLine = 0;
    bool m_blankAfterText = false;
    bool m_lookAlikeNoted = false;

    int start() const { return m_text.isEmpty() ? m_firstVariantLine : m_text.constFirst().number; }

    void clear()
    {
        m_text.clear();
        m_variants.clear();
        m_blankAfterText = false;
    }

    // Text with no variants below it (a heading above a blank line, or text
    // at the end): no question of its own.
    void stray()
    {
        set.describe(m_text.constFirst().number,
                     QStringLiteral("текст без вариантов ответа пропущен: это не вопрос (текст "
                                    "вопроса — строки прямо над его вариантами)"));
        m_text.clear();
        m_blankAfterText = false;
    }

    void noteLookAlike(int line)
    {
        if (m_lookAlikeNoted)
            return;
        set.note(line, QStringLiteral("русские буквы А, В, С прочитаны как латинские A, B, C "
                                      "(это относится и к следующим вопросам)"));
        m_lookAlikeNoted = true;
    }

    void finish(const QString &answer)
    {
        const int line = start();
        const QList<TextLine> textLines = m_text;
        QList<VariantLine> variants = m_variants;
        clear();

        QStringList textParts;
        for (const TextLine &t : textLines)
            textParts.append(t.text);
        QString text = textParts.join(QLatin1Char('\n'));
        // One line of text lettered like a variant, whose letter no variant
        // below has: the question's text is missing, and that was a variant.
        if (textLines.size() == 1 && !textLines.constFirst().guarded) {
            const std::optional<VariantLine> v = variantOf(text);
            const bool letterUsed = v && std::any_of(variants.cbegin(), variants.cend(),
                                                     [&](const VariantLine &w) { return w.latin == v->latin; });
            if (v && !v->latin.isNull() && !letterUsed) {
                variants.prepend(*v);
                text.clear();
            }
        }
        if (variants.isEmpty()) {
            set.leaveOut(line, QStringLiteral("вопрос пропущен: нет вариантов ответа (A. или A))"));
            return;
        }
        if (text.isEmpty()) {
            set.leaveOut(line, QStringLiteral("вопрос пропущен: нет текста вопроса (над вариантами "
                                              "ответа должна стоять строка с вопросом)"));
            return;
        }
        bool lookAlike = false;
        for (qsizetype i = 0; i < variants.size(); ++i) {
            const VariantLine &v = variants.at(i);
            if (v.latin.isNull()) {
                set.leaveOut(line, QStringLiteral("вопрос пропущен: вариант обозначен буквой «%1», а "
                                                  "варианты обозначают латинскими буквами от A до D")
                                       .arg(v.letter));
                return;
            }
            lookAlike = lookAlike || v.cyrillic;
            for (qsizetype j = 0; j < i; ++j) {
                if (variants.at(j).latin == v.latin) {
                    set.leaveOut(line, QStringLiteral("вопрос пропущен: буквой %1 обозначены два "
                                                      "варианта")
                                           .arg(v.latin));
                    return;
                }
            }
        }

        static const QRegularExpression severalLetters(
            QStringLiteral(R"(^[A-Za-z](?:[ \t]*[,;]?[ \t]*[A-Za-z])+$)"));
        if (severalLetters.match(answer).hasMatch()) {
            set.leaveOut(line, QStringLiteral("вопрос пропущен: в строке ANSWER несколько букв, "
                                              "а в тесте бывают только вопросы с одним верным "
                                              "вариантом"));
            return;
        }
        if (answer.size() != 1 || !answer.at(0).isLetter()) {
            set.leaveOut(line, QStringLiteral("вопрос пропущен: в строке ANSWER нет буквы "
                                              "верного варианта"));
            return;
        }
        const QChar written = answer.at(0).toUpper();
        QChar letter = written;
        if (!(written >= QLatin1Char('A') && written <= QLatin1Char('Z'))) {
            letter = latinLookAlike(written);
            if (letter.isNull()) {
                set.leaveOut(line, QStringLiteral("вопрос пропущен: в строке ANSWER буква «%1», а "
                                                  "верный вариант называют латинской буквой от A "
                                                  "до D")
                                       .arg(answer.at(0)));
                return;
            }
            lookAlike = true;
        }

        Question q;
        q.origin = line;
        q.text = text;
        int emptyVariants = 0;
        for (const VariantLine &v : std::as_const(variants)) {
            if (v.text.isEmpty()) {
                if (v.latin == letter) {
                    set.leaveOut(line, QStringLiteral("вопрос пропущен: верный вариант пуст"));
                    return;
                }
                ++emptyVariants;
                continue;
            }
            q.variants.append(v.text);
            if (v.latin == letter)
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
        if (q.right == 0) {
            set.leaveOut(line, QStringLiteral("вопрос пропущен: в строке ANSWER буква %1, а "
                                              "варианта с такой буквой нет")
                                   .arg(letter));
            return;
        }
        if (lookAlike)
            noteLookAlike(line);
        if (emptyVariants > 0)
            set.note(line, QStringLiteral("пустой вариант ответа пропущен"));
        set.questions.append(q);
    }
};

} // namespace

bool aikenLineNeedsGuard(const QString &line)
{
    const QString text = trimBlanks(line);
    if (text.startsWith(Nbsp))
        return aikenLineNeedsGuard(text.mid(1));
    return answerLine().match(text).hasMatch() || variantOf(text).has_value();
}

QuestionSet readAiken(const QStringList &lines)
{
    Reader reader;
    for (int i = 0; i < lines.size(); ++i)
        reader.line(i + 1, lines.at(i));
    reader.end();
    return reader.set;
}
