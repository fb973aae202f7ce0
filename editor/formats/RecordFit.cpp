/*
 * Moves questions between a list and the fixed-size test record. On the way in, take() measures
 * each question against the record's limits and either appends it to the set or leaves it out with
 * a note for every reason. questionsOfTest() goes from record to list and closes the gaps that
 * blank variants leave; putIntoTest() goes back and fills the slots from the first. putIntoTest()
 * does not measure the texts, so what it is given should already fit.
 */
#include "RecordFit.h"

#include "Cp1251.h"
#include "RussianNumber.h"

#include <QSet>

#include <algorithm>

namespace {

constexpr int TextCapacity = 255; // a ShortStr<255>

int recordBytes(const QString &text)
{
    // Measured as stored, not in QString characters: a text of 254 characters, two of them "\n",
    // takes 256 bytes and does not fit.
    return int(Cp1251::encode(toRecordLineBreaks(text)).size());
}

QString tooLong(const QString &what, int bytes)
{
    // The first arg() fills %1 and %2 in one pass, which leaves %3 as the lowest marker for the
    // capacity.
    return QStringLiteral("вопрос пропущен: %1 занимает %2, а помещается %3 (перенос строки "
                          "считается за два знака)")
        .arg(what,
             russianCount(bytes, QStringLiteral("знак"), QStringLiteral("знака"),
                          QStringLiteral("знаков")))
        .arg(TextCapacity);
}

const QString &tooMany()
{
    // Built once, since a large file may have thousands of questions past the limit.
    static const QString reason = QStringLiteral("вопрос пропущен: в тесте может быть не больше %1 "
                                                 "вопросов")
                                      .arg(MaxQuestions);
    return reason;
}

// The characters of text that Windows-1251 lacks, each once, in the order they
// come: each character is looked up once, however many distinct ones there are.
QString missingFrom1251(const QString &text, QSet<char32_t> &seen)
{
    QString missing;
    for (const char32_t cp : text.toUcs4()) {
        // ASCII needs no lookup, as Windows-1251 has all of it. The caller passes the same seen
        // set for the question and its variants, so a character missing from several of them is
        // named once.
        if (cp < 0x80 || seen.contains(cp))
            continue;
        seen.insert(cp);
        const QString c = QString::fromUcs4(&cp, 1);
        if (!Cp1251::unrepresentable(c).isEmpty())
            missing += c;
    }
    return missing;
}

// The characters as a teacher reads them, the first few of many.
QString describeSome(const QString &characters)
{
    constexpr qsizetype Shown = 10;
    // Cut by code points, so that a surrogate pair is never split; 13 characters give ten
    // described and "и ещё 3".
    const QList<uint> all = characters.toUcs4();
    if (all.size() <= Shown)
        return Cp1251::describe(characters);
    QString shown;
    for (qsizetype i = 0; i < Shown; ++i) {
        const char32_t c = all.at(i);
        shown += QString::fromUcs4(&c, 1);
    }
    return QStringLiteral("%1 и ещё %2").arg(Cp1251::describe(shown)).arg(all.size() - Shown);
}

// Every reason why the question does not fit a test; none when it does.
QStringList misfits(const Question &q)
{
    QStringList reasons;
    QSet<char32_t> seen;
    QString missing = missingFrom1251(q.text, seen);
    for (const QString &variant : q.variants)
        missing += missingFrom1251(variant, seen);
    if (!missing.isEmpty())
        reasons.append(QStringLiteral("вопрос пропущен: в нём есть знаки, которых нет в кодировке "
                                      "Windows-1251, а тест хранится в ней: %1")
                           .arg(describeSome(missing)));
    if (const int bytes = recordBytes(q.text); bytes > TextCapacity)
        reasons.append(tooLong(QStringLiteral("текст вопроса"), bytes));
    for (int k = 1; k <= q.variants.size(); ++k) {
        if (const int bytes = recordBytes(q.variants.at(k - 1)); bytes > TextCapacity)
            reasons.append(tooLong(QStringLiteral("вариант %1").arg(k), bytes));
    }
    return reasons;
}

} // namespace

void TestFit::take(Question &&q)
{
    // Fit is checked before the count: a question that does not fit uses up no place, and one that
    // comes after the set is full still gets its own reasons.
    if (const QStringList reasons = misfits(q); !reasons.isEmpty()) {
        for (const QString &reason : reasons)
            m_set.leaveOut(q, reason);
    } else if (m_set.questions.size() == MaxQuestions)
        m_set.leaveOut(q, tooMany());
    else
        m_set.questions.append(std::move(q));
}

QuestionSet questionsOfTest(const TTest &test, int count)
{
    QuestionSet set;
    set.origin = Origin::Question;
    set.name = test.NameTest.text();
    for (int n = 1; n <= std::min(count, MaxQuestions); ++n) {
        const TVopros &v = test.vopros(n);
        Question q;
        q.origin = n;
        q.text = v.Vopros.text();
        for (int k = 1; k <= VariantCount; ++k) {
            const QString variant = v.variant(k).text();
            if (variant.trimmed().isEmpty())
                continue;
            q.variants.append(variant);
            // The right answer follows its variant to the new place: with variant 2 blank and
            // PravOtvet 3, the third variant is appended second and right becomes 2. When
            // PravOtvet points at a blank variant, right is not assigned, and the check for 0
            // below leaves the question out.
            if (k == v.PravOtvet)
                q.right = int(q.variants.size());
        }
        if (q.text.trimmed().isEmpty())
            set.leaveOut(n, QStringLiteral("вопрос пропущен: нет текста вопроса"));
        else if (q.variants.isEmpty())
            set.leaveOut(n, QStringLiteral("вопрос пропущен: нет ни одного варианта ответа"));
        else if (q.right == 0)
            set.leaveOut(n, QStringLiteral("вопрос пропущен: верный вариант не выбран или пуст"));
        else
            set.questions.append(q);
    }
    return set;
}

void putIntoTest(TTest &test, const QList<Question> &questions)
{
    const int count = int(std::min<qsizetype>(questions.size(), MaxQuestions));
    for (int n = 1; n <= count; ++n) {
        const Question &q = questions.at(n - 1);
        TVopros &v = test.vopros(n);
        v.Vopros.assign(q.text);
        // Spare slots are emptied too, or variants of the question that stood here before would
        // show up in the new one.
        for (int k = 1; k <= VariantCount; ++k)
            v.variant(k).assign(k <= q.variants.size() ? q.variants.at(k - 1) : QString());
        v.PravOtvet = q.right;
    }
    // The cast loses nothing, because count was capped at MaxQuestions above.
    test.VsegoVopros = static_cast<std::uint8_t>(count);
}
