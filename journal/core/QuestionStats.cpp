/*
 * Computes how a test and its questions worked over a set of attempts. Each attempt counted for
 * the test becomes a Sheet, and its percentage goes into the mean, median and deviation. Each
 * question is then tallied over all sheets, which gives its facility, its discrimination and the
 * flags drawn from them. The reliability comes last, because it sums the facilities just found. A
 * figure that cannot be computed stays empty, and for the reliability a note says why.
 */
#include "QuestionStats.h"

#include "RecordText.h"
#include "RussianNumber.h"
#include "Score.h"

#include <algorithm>
#include <cmath>

namespace journal {
namespace {

// Facility and discrimination limits of the flags.
constexpr double TooEasy = 0.9;
constexpr double TooHard = 0.2;
constexpr double WeakDiscrimination = 0.2;

// Running means and co-moments (Welford): values that are all equal leave
// the spread at exactly zero, so a correlation that cannot be computed is seen.
struct Correlation {
    int n = 0;
    double meanX = 0, meanY = 0, sxx = 0, syy = 0, sxy = 0;

    void add(double x, double y)
    {
        ++n;
        // Each delta is taken before its mean moves and multiplied by the distance to the mean
        // after the move. Adding 0 and then 1 gives dx = 1, a mean of 0.5 and sxx = 0.5, the same
        // as 0.25 + 0.25 about the final mean.
        const double dx = x - meanX;
        meanX += dx / n;
        const double dy = y - meanY;
        meanY += dy / n;
        sxx += dx * (x - meanX);
        syy += dy * (y - meanY);
        sxy += dx * (y - meanY);
    }

    std::optional<double> value() const
    {
        // With no spread on either side the division would be by zero, as when everyone answered
        // the question right.
        if (n < 2 || sxx <= 1e-9 || syy <= 1e-9)
            return std::nullopt;
        return sxy / std::sqrt(sxx * syy);
    }
};

// One attempt seen question by question.
struct Sheet {
    std::array<std::int8_t, MaxQuestions + 1> score;   // -1 not posed, 0 wrong, 1 right (first answer)
    std::array<std::uint8_t, MaxQuestions + 1> variant; // the first answer's variant
    std::array<std::uint8_t, MaxQuestions + 1> shown;   // answers at the question
    std::array<std::uint8_t, MaxQuestions + 1> rightThere;
    int distinct = 0;
    int answers = 0;   // the divisor of its percentage: the questions posed where known
    int right = 0;

    // The divisor is never below the number of answers: 20 posed and 15 answered gives 20.
    // Question numbers index the arrays unchecked, so they must lie within 0..MaxQuestions.
    Sheet(const Attempt &a, const Score &counted)
        : answers(std::max(counted.posed, int(a.answers.size()))), right(a.right)
    {
        score.fill(-1);
        variant.fill(0);
        shown.fill(0);
        rightThere.fill(0);
        for (const Answer &x : a.answers) {
            ++shown[x.question];
            rightThere[x.question] += x.right ? 1 : 0;
            // Repeats still count in shown and rightThere, but only the first answer sets the
            // score. Variant 2 wrong, then variant 1 right, leaves score 0, variant 2, shown 2,
            // rightThere 1.
            if (score[x.question] >= 0)
                continue;
            score[x.question] = x.right ? 1 : 0;
            variant[x.question] = x.variant;
            ++distinct;
        }
    }
};

QStringList flagsOf(const QuestionFigures &q, const TVopros &vopros)
{
    QStringList flags;
    // This return also guards the facility read below, which is empty for a question nobody was
    // posed.
    if (q.posed < AnswersToJudge)
        return flags;
    // The limits are strict: 9 right of 10 is exactly 0.9 and raises no flag.
    if (*q.facility > TooEasy)
        flags.append(QStringLiteral("слишком лёгкий: лёгкость %1 выше 0,9").arg(decimalText(*q.facility, 2)));
    if (*q.facility < TooHard)
        flags.append(QStringLiteral("слишком трудный: лёгкость %1 ниже 0,2").arg(decimalText(*q.facility, 2)));
    if (q.discrimination && *q.discrimination < WeakDiscrimination) {
        flags.append(QStringLiteral("плохо отличает сильных от слабых: различение %1 ниже 0,2")
                         .arg(decimalText(*q.discrimination, 2)));
    }
    // A key outside 1..4 counts as chosen by nobody, which keeps the index within the array.
    const int rightChosen = (q.rightVariant >= 1 && q.rightVariant <= VariantCount)
                                ? q.chosen[q.rightVariant - 1]
                                : 0;
    for (int k = 1; k <= VariantCount; ++k) {
        if (k != q.rightVariant && q.chosen[k - 1] > rightChosen)
            flags.append(QStringLiteral("неверный вариант %1 выбирали чаще верного").arg(k));
    }
    for (int k = 1; k <= VariantCount; ++k) {
        // Only variants with text are reported, so an empty slot of the question raises no flag.
        if (q.chosen[k - 1] == 0 && !fieldBytes(vopros.variant(k)).isEmpty())
            flags.append(QStringLiteral("вариант %1 не выбрал никто").arg(k));
    }
    return flags;
}

void addTestLevel(TestFigures &f, const QList<double> &percents)
{
    const int n = int(percents.size());
    if (n == 0)
        return;
    double sum = 0;
    for (const double p : percents)
        sum += p;
    f.mean = sum / n;
    QList<double> sorted = percents;
    std::sort(sorted.begin(), sorted.end());
    // An even count takes the mean of the middle two: 40, 60, 80, 100 gives (60 + 80) / 2 = 70.
    f.median = n % 2 ? sorted.at(n / 2) : (sorted.at(n / 2 - 1) + sorted.at(n / 2)) / 2;
    if (n > 1) {
        double squares = 0;
        for (const double p : percents)
            squares += (p - *f.mean) * (p - *f.mean);
        // For 40, 60, 80 the squares sum to 800, and 800 / 2 gives a deviation of 20. A single
        // attempt leaves it empty.
        f.sd = std::sqrt(squares / (n - 1));
    }
}

// KR-20 = k / (k − 1) × (1 − Σ p·q / σ²), p the facility of each of the k
// questions, q = 1 − p, σ² the variance of the attempts' counts of right
// answers (both taken over the n attempts, not n − 1).
void addKr20(TestFigures &f, const QList<Sheet> &sheets, int k)
{
    const int n = int(sheets.size());
    if (n < 2) {
        f.kr20Note = QStringLiteral("KR-20 не вычисляется: нужны хотя бы две попытки.");
        return;
    }
    if (k < 2) {
        f.kr20Note = QStringLiteral("KR-20 не вычисляется: в тесте один вопрос.");
        return;
    }
    for (const Sheet &s : sheets) {
        // A question not posed has score -1, which would spoil the totals below. Requiring all k
        // on every sheet also means each question has a facility to read.
        if (s.distinct != k) {
            f.kr20Note = QStringLiteral("KR-20 не вычисляется: не каждой попытке были заданы "
                                        "все %1 теста.")
                             .arg(russianCount(k, QStringLiteral("вопрос"), QStringLiteral("вопроса"),
                                               QStringLiteral("вопросов")));
            return;
        }
    }
    double meanTotal = 0;
    QList<double> totals;
    for (const Sheet &s : sheets) {
        double total = 0;
        for (int q = 1; q <= k; ++q)
            total += s.score[q];
        totals.append(total);
        meanTotal += total;
    }
    meanTotal /= n;
    double variance = 0;
    for (const double t : totals)
        variance += (t - meanTotal) * (t - meanTotal);
    variance /= n;
    // The variance is the divisor of the formula, so equal totals must stop here.
    if (variance <= 1e-12) {
        f.kr20Note = QStringLiteral("KR-20 не вычисляется: у всех попыток одинаковое число "
                                    "верных ответов.");
        return;
    }
    double pq = 0;
    for (const QuestionFigures &q : f.questions)
        pq += *q.facility * (1 - *q.facility);
    // Two questions and two attempts, one all right and one all wrong: the totals 2 and 0 have
    // variance 1, pq is 0.25 + 0.25, and the result is 2 / 1 × (1 − 0.5) = 1.
    f.kr20 = double(k) / (k - 1) * (1 - pq / variance);
}

} // namespace

QString decimalText(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals).replace(QLatin1Char('.'), QLatin1Char(','));
    // The minus and the comma are the two characters that are not zeros: "-0,00" has 5 characters
    // and 3 zeros and loses its sign, while "-0,01" has only 2 zeros and keeps it.
    if (text.startsWith(QLatin1Char('-')) && text.count(QLatin1Char('0')) == text.size() - 2)
        text.remove(0, 1); // a figure of -0.0001 reads "0,00", not "-0,00"
    return text;
}

TestFigures analyseTest(const Journal &journal, int test, const QList<int> &attempts)
{
    TestFigures f;
    const TTest &record = *journal.catalog.at(test).record;
    const int k = record.VsegoVopros;
    QList<Sheet> sheets;
    QList<double> percents;
    for (const int i : attempts) {
        const Attempt &a = journal.attempts.at(i);
        // The caller may pass any attempts of the journal; those counted for another test are
        // passed over.
        if (a.test() != test)
            continue;
        const Score score = scoreOf(a, journal.catalog);
        sheets.append(Sheet(a, score));
        percents.append(score.percent());
    }
    f.attempts = int(sheets.size());
    addTestLevel(f, percents);

    for (int q = 1; q <= k; ++q) {
        QuestionFigures figures;
        figures.number = q;
        figures.rightVariant = record.vopros(q).PravOtvet;
        Correlation itemRest;
        for (const Sheet &s : sheets) {
            if (s.score[q] < 0)
                continue;
            ++figures.posed;
            figures.right += s.score[q];
            // The variant is that of the first answer and must be 1..4, so the four counts add up
            // to posed.
            ++figures.chosen[s.variant[q] - 1];
            // The attempt's percentage on its other questions, those not reached counting wrong.
            const int othersShown = s.answers - s.shown[q];
            // Every showing of this question is taken out, so that it is not correlated with
            // itself. With 15 right of 20 and this one shown once and answered right, the rest is
            // 14 of 19, about 73.7.
            const int othersRight = s.right - s.rightThere[q];
            // An attempt with no other question has no percentage to compare, so it counts in the
            // facility but not in the correlation.
            if (othersShown > 0)
                itemRest.add(s.score[q], 100.0 * othersRight / othersShown);
        }
        if (figures.posed > 0)
            figures.facility = double(figures.right) / figures.posed;
        figures.discrimination = itemRest.value();
        figures.flags = flagsOf(figures, record.vopros(q));
        // A question nobody was posed gets neither this text nor flags.
        if (figures.posed > 0 && figures.posed < AnswersToJudge) {
            figures.tooFew = QStringLiteral("судить рано: %1, нужно хотя бы %2")
                                 .arg(russianCount(figures.posed, QStringLiteral("ответ"), QStringLiteral("ответа"),
                                                   QStringLiteral("ответов")))
                                 .arg(AnswersToJudge);
            f.judgeNote = QStringLiteral("Замечания к вопросу появляются, когда на него дано хотя бы %1 ответов; "
                                         "до тех пор он не оценивается.")
                              .arg(AnswersToJudge);
        }
        f.questions.append(figures);
    }
    // Must follow the loop, since it reads the facilities from f.questions.
    addKr20(f, sheets, k);
    // Replaces the note about needing two attempts, which addKr20 has just set for an empty set
    // too.
    if (f.attempts == 0)
        f.kr20Note = QStringLiteral("KR-20 не вычисляется: попыток этого теста нет.");
    return f;
}

} // namespace journal
