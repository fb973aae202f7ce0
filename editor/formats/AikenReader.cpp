#include "AikenReader.h"

#include <QRegularExpression>

namespace {

struct Variant {
    QChar letter;
    QString text;
};

class Reader {
public:
    QuestionSet set;

    void line(int number, const QString &raw)
    {
        static const QRegularExpression answer(QStringLiteral(R"(^ANSWER\s*:\s*(.*)$)"),
                                               QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression variant(QStringLiteral(R"(^([A-Z])[.)](?:\s+(.*))?$)"));

        const QString text = raw.trimmed();
        if (text.isEmpty())
            return;
        const QRegularExpressionMatch a = answer.match(text);
        if (!m_open) {
            if (a.hasMatch()) {
                set.note(number, QStringLiteral("строка ANSWER без вопроса перед ней пропущена"));
                return;
            }
            // The first line is the question's text, whatever it looks like.
            start(number, text);
            return;
        }
        if (a.hasMatch()) {
            finish(a.captured(1).trimmed());
            return;
        }
        const QRegularExpressionMatch v = variant.match(text);
        if (v.hasMatch()) {
            m_variants.append({v.captured(1).at(0), v.captured(2).trimmed()});
            return;
        }
        if (m_variants.isEmpty()) {
            m_text += QLatin1Char('\n') + text;
            return;
        }
        // A text line after the variants begins the next question: this one
        // lacks its answer.
        set.leaveOut(m_line, NoAnswer);
        start(number, text);
    }

    void end()
    {
        if (m_open)
            set.leaveOut(m_line, NoAnswer);
        m_open = false;
    }

private:
    const QString NoAnswer = QStringLiteral("вопрос пропущен: после вариантов нет строки "
                                            "«ANSWER:» с буквой верного варианта");

    bool m_open = false;
    int m_line = 0;
    QString m_text;
    QList<Variant> m_variants;

    void start(int number, const QString &text)
    {
        m_open = true;
        m_line = number;
        m_text = text;
        m_variants.clear();
    }

    void finish(const QString &answer)
    {
        m_open = false;
        static const QRegularExpression oneLetter(QStringLiteral(R"(^[A-Za-z]$)"));
        static const QRegularExpression severalLetters(
            QStringLiteral(R"(^[A-Za-z](?:\s*[,;]?\s*[A-Za-z])+$)"));
        if (m_variants.isEmpty()) {
            set.leaveOut(m_line, QStringLiteral("вопрос пропущен: нет вариантов ответа (A. или A))"));
            return;
        }
        if (severalLetters.match(answer).hasMatch()) {
            set.leaveOut(m_line, QStringLiteral("вопрос пропущен: в строке ANSWER несколько букв, "
                                                "а в тесте бывают только вопросы с одним верным "
                                                "вариантом"));
            return;
        }
        if (!oneLetter.match(answer).hasMatch()) {
            set.leaveOut(m_line, QStringLiteral("вопрос пропущен: в строке ANSWER нет буквы "
                                                "верного варианта"));
            return;
        }
        const QChar letter = answer.at(0).toUpper();
        Question q;
        q.origin = m_line;
        q.text = m_text;
        int emptyVariants = 0;
        for (const Variant &v : std::as_const(m_variants)) {
            if (v.text.isEmpty()) {
                if (v.letter == letter) {
                    set.leaveOut(m_line, QStringLiteral("вопрос пропущен: верный вариант пуст"));
                    return;
                }
                ++emptyVariants;
                continue;
            }
            q.variants.append(v.text);
            if (v.letter == letter && q.right == 0)
                q.right = int(q.variants.size());
        }
        if (q.variants.size() > 4) {
            set.leaveOut(m_line, QStringLiteral("вопрос пропущен: в нём %1 вариантов ответа, а в "
                                                "тесте их не больше четырёх")
                                     .arg(q.variants.size()));
            return;
        }
        if (q.right == 0) {
            set.leaveOut(m_line, QStringLiteral("вопрос пропущен: в строке ANSWER буква %1, а "
                                                "варианта с такой буквой нет")
                                     .arg(letter));
            return;
        }
        if (emptyVariants > 0)
            set.note(m_line, QStringLiteral("пустой вариант ответа пропущен"));
        set.questions.append(q);
    }
};

} // namespace

QuestionSet readAiken(const QStringList &lines)
{
    Reader reader;
    for (int i = 0; i < lines.size(); ++i)
        reader.line(i + 1, lines.at(i));
    reader.end();
    return reader.set;
}
