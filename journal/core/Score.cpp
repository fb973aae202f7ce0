/*
 * Works out an attempt's score over the positions reached and, where the catalog gives a fitting
 * count, over the questions posed, and puts it into Russian. The two text functions use only the
 * Score, where a posed count of 0 and an empty posedPercent go together.
 */
#include "Score.h"

#include "AttemptText.h"
#include "RussianNumber.h"

namespace journal {

Score scoreOf(const Attempt &a, const TestCatalog &catalog)
{
    Score s;
    s.reached = int(a.answers.size());
    s.right = a.right;
    s.reachedPercent = a.percent;
    const int t = a.test();
    const int posed = t >= 0 && t < catalog.size() ? catalog.at(t).posed : 0;
    // A record that reached further than the test poses was not made with it
    // as it stands: its count of questions is not known.
    if (posed > 0 && posed >= s.reached) {
        s.posed = posed;
        // One right answer, one position reached and four posed give 25 here, while reachedPercent
        // stays as the attempt has it.
        s.posedPercent = 100.0 * s.right / posed;
    }
    return s;
}

QString answeredText(const Score &s)
{
    if (s.posed == 0)
        return QString::number(s.reached);
    return QStringLiteral("%1 из %2").arg(s.reached).arg(s.posed);
}

QString scoreText(const Score &s)
{
    const QString report = QStringLiteral("В отчёте ученика %1 %: верно %2 из %3 данных ответов.")
                               .arg(percentText(s.reachedPercent))
                               .arg(s.right)
                               .arg(s.reached);
    if (!s.posedPercent)
        return report + QStringLiteral(" Сколько вопросов задавал тест, не известно: оценка по этому проценту.");
    QString text = QStringLiteral("От заданных вопросов %1 %: верно %2 из %3; оценка по этому проценту.")
                       .arg(percentText(*s.posedPercent))
                       .arg(s.right)
                       .arg(s.posed);
    if (s.unreached() > 0) {
        // After "До" the noun stands in the genitive, so the last two forms are the same.
        text += QStringLiteral(" До %1 ученик не дошёл, они считаются неверными.")
                    .arg(russianCount(s.unreached(), QStringLiteral("вопроса"), QStringLiteral("вопросов"),
                                      QStringLiteral("вопросов")));
    }
    return text + QLatin1Char(' ') + report;
}

} // namespace journal
