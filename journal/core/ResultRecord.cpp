/*
 * Decides whether a file's bytes are a sound 1088-byte result record and, if not, says why in
 * Russian. resultProblem() checks the length first: a wrong one goes to wrongLength(), which
 * guesses what the file is instead, and a right one is laid over TRezult and checked field by
 * field. The first problem found is the one told, and an empty text means none throughout.
 */
#include "ResultRecord.h"

#include "RussianNumber.h"
#include "TestRecord.h"

#include <cmath>
#include <cstring>

namespace journal {
namespace {

// Beyond these the record cannot be a real attempt, and the values would not
// even turn into a date or a count of seconds.
constexpr double FirstDayPast9999 = 2958466;
// 10,000 days are 864,000,000 seconds, which still fits a 32-bit int.
constexpr double LongestDurationDays = 10000;

// Bytes from 0x80 up pass, as Cyrillic letters in a one-byte code page need. The cast matters:
// where char is signed they would be negative and fall under 0x20.
bool looksLikeText(const QByteArray &bytes)
{
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 && b != '\t' && b != '\r' && b != '\n')
            return false;
    }
    return !bytes.isEmpty();
}

QString wrongLength(qint64 size, const QByteArray &bytes)
{
    if (size == 0)
        return QStringLiteral("пустой файл");
    // Tested before the general guesses, so that a test file is named as one, by its title if it
    // has one, and not merely called too long.
    if (size >= TestFileSize && testProblem(bytes, size).isEmpty()) {
        const QString title = testTitle(*testFromBytes(bytes), QString());
        return title.isEmpty() ? QStringLiteral("файл теста, а не результат")
                               : QStringLiteral("файл теста «%1», а не результат").arg(title);
    }
    if (looksLikeText(bytes))
        return QStringLiteral("текстовый файл, а не результат");
    if (size < ResultFileSize)
        return QStringLiteral("файл обрезан: %1 вместо 1088").arg(russianBytes(size));
    return QStringLiteral("файл длиннее записи результата: %1 вместо 1088").arg(russianBytes(size));
}

QString nameProblem(const ShortStr<30> &s, const QString &what)
{
    if (s.Length <= 30)
        return QString();
    return QStringLiteral("длина поля «%1» %2 больше 30").arg(what).arg(s.Length);
}

QString answerProblem(const TOtvet &o, int p)
{
    if (o.NomerVoprosa < 1 || o.NomerVoprosa > MaxQuestions)
        return QStringLiteral("в ответе %1 номер вопроса %2 вне пределов 1–80").arg(p).arg(o.NomerVoprosa);
    if (o.Otvet < 1 || o.Otvet > VariantCount)
        return QStringLiteral("в ответе %1 выбран вариант %2, а их номера 1–4").arg(p).arg(o.Otvet);
    if (o.Verno > 1)
        return QStringLiteral("в ответе %1 отметка верности %2, а не 0 или 1").arg(p).arg(o.Verno);
    return QString();
}

// The limit itself is already refused. The finiteness test comes first because NaN compares false
// with everything and would pass both range checks.
QString valueProblem(double value, const QString &what, double limit, const QString &limitText)
{
    if (!std::isfinite(value))
        return QStringLiteral("%1 не является числом").arg(what);
    if (value < 0)
        return QStringLiteral("%1 отрицательная").arg(what);
    if (value >= limit)
        return QStringLiteral("%1 %2").arg(what, limitText);
    return QString();
}

QString fieldProblem(const TRezult &r)
{
    for (const QString &problem : {nameProblem(r.Fam, QStringLiteral("Фамилия")),
                                   nameProblem(r.Name, QStringLiteral("Имя")),
                                   nameProblem(r.Otch, QStringLiteral("Отчество"))}) {
        if (!problem.isEmpty())
            return problem;
    }
    // This must precede the loops: the count bounds the positions passed to otvet(), which run
    // from 1 to 80.
    if (r.DanoOtvetov < 1 || r.DanoOtvetov > MaxQuestions)
        return QStringLiteral("число ответов %1 вне пределов 1–80").arg(r.DanoOtvetov);
    for (int p = 1; p <= r.DanoOtvetov; ++p) {
        const QString problem = answerProblem(r.otvet(p), p);
        if (!problem.isEmpty())
            return problem;
    }
    // Positions after the last answer must be all zero. With 3 answers, anything in positions 4 to
    // 80 means the count and the answers disagree.
    for (int p = r.DanoOtvetov + 1; p <= MaxQuestions; ++p) {
        const TOtvet &o = r.otvet(p);
        if (o.NomerVoprosa != 0 || o.Otvet != 0 || o.Verno != 0) {
            return QStringLiteral("ответов %1, но заполнен и ответ %2")
                .arg(r.DanoOtvetov)
                .arg(p);
        }
    }
    QString problem = valueProblem(r.DataTest, QStringLiteral("дата теста"), FirstDayPast9999,
                                   QStringLiteral("позже 9999 года"));
    if (problem.isEmpty()) {
        problem = valueProblem(r.Vremya, QStringLiteral("длительность"), LongestDurationDays,
                               QStringLiteral("больше 10 000 суток"));
    }
    return problem;
}

} // namespace

QString resultProblem(const QByteArray &bytes, qint64 size)
{
    if (size != ResultFileSize || bytes.size() != ResultFileSize)
        return wrongLength(size, bytes);
    const QString problem = fieldProblem(resultFromBytes(bytes));
    return problem.isEmpty() ? problem : QStringLiteral("повреждённая запись: ") + problem;
}

// Starting from a zeroed record and copying no more than either side holds, bytes shorter than the
// record leave its tail zero and longer ones are cut.
TRezult resultFromBytes(const QByteArray &bytes)
{
    TRezult r = zeroRecord<TRezult>();
    std::memcpy(&r, bytes.constData(), std::min<std::size_t>(sizeof r, bytes.size()));
    return r;
}

} // namespace journal
