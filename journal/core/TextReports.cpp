/*
 * Reads the runner's text reports and pairs them with the attempts of the journal. readTextReport
 * and reportKeyOf feed the same bytes in the same order to KeyBytes, one from the report's lines
 * and the other from the record, so that a pair ends up with equal keys. attachAccounts then
 * chooses among attempts of one key by time, on the scale of secondOf. A change to the bytes
 * hashed on one side has to be made on the other as well, or no report finds its attempt.
 */
#include "TextReports.h"

#include "Cp1251.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace journal {
namespace {

constexpr int ClientLineMost = 94;       // three names of 30 bytes and two ", "
constexpr qint64 ClockSlackSeconds = 300; // how far another computer's clock may be ahead
constexpr qint64 SecondsPerDay = 24 * 3600;

// The bytes of the names and the answers, hashed into a key: the record and
// its report give the same bytes.
class KeyBytes {
public:
    bool text(QByteArrayView bytes)
    {
        return add(bytes.data(), bytes.size());
    }
    bool answer(qint32 question, qint32 variant, bool right)
    {
        // Packed by hand into 4 + 4 + 1 bytes: a struct could bring padding bytes of no fixed
        // value into the hash.
        char entry[9];
        std::memcpy(entry, &question, 4);
        std::memcpy(entry + 4, &variant, 4);
        entry[8] = right ? 1 : 0;
        return add(entry, sizeof entry);
    }
    // The seed is fixed, because keys worked out in separate places are compared with each other.
    std::size_t key() const { return qHashBits(m_bytes.data(), std::size_t(m_size), 0); }

private:
    // An entry that does not fit whole is refused and what is there stays as it was. reportKeyOf
    // cannot run into this: its names and separators take at most 94 bytes and its answers are
    // limited to MaxQuestions.
    bool add(const char *data, qsizetype size)
    {
        if (m_size + size > qsizetype(m_bytes.size()))
            return false;
        std::memcpy(m_bytes.data() + m_size, data, std::size_t(size));
        m_size += size;
        return true;
    }

    // Left uninitialised; the hash covers just the first m_size bytes.
    std::array<char, ClientLineMost + 1 + MaxQuestions * 9> m_bytes;
    qsizetype m_size = 0;
};

// The fixed words of the report, as its file holds them.
struct Words {
    QByteArray date = Cp1251::encode(QStringLiteral("Дата тестирования: "));
    QByteArray client = Cp1251::encode(QStringLiteral("Тест прошел: "));
    QByteArray answer = Cp1251::encode(QStringLiteral("Номер вопроса = "));
    QByteArray variant = Cp1251::encode(QStringLiteral(",  Ответ = "));
    QByteArray status = Cp1251::encode(QStringLiteral(",  Статус = "));
    QByteArray right = Cp1251::encode(QStringLiteral("ВЕРНО"));
    QByteArray wrong = Cp1251::encode(QStringLiteral("НЕВЕРНО"));
    QByteArray percent = Cp1251::encode(QStringLiteral("Оценка правильных ответов (%%) = "));
    QByteArray account = Cp1251::encode(QStringLiteral("Учётная запись: "));
    QByteArray continued = Cp1251::encode(QStringLiteral("Попытка продолжена после перерыва: "));
};

// Encoded on the first call and shared by the reports read after it.
const Words &words()
{
    static const Words w;
    return w;
}

// The lines one by one, each without its CR LF.
class Lines {
public:
    explicit Lines(QByteArrayView bytes) : m_rest(bytes) {}

    // The line is a view into the caller's bytes and lasts as long as they do. An empty line in
    // the middle still returns true; a last line without a line feed is handed out too.
    bool next(QByteArrayView &line)
    {
        if (m_rest.isEmpty())
            return false;
        const qsizetype end = m_rest.indexOf('\n');
        line = end < 0 ? m_rest : m_rest.first(end);
        m_rest = end < 0 ? QByteArrayView() : m_rest.sliced(end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        return true;
    }

private:
    QByteArrayView m_rest;
};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A number of at most six digits at the front of text, taken off it; -1 when there is none.
qint32 takeNumber(QByteArrayView &text)
{
    // Stopping at six digits keeps value under 1,000,000, far from overflow. A seventh digit gives
    // -1 instead of a cut number, and on -1 text is left untouched.
    qsizetype n = 0;
    qint32 value = 0;
    while (n < text.size() && n < 6 && isDigit(text[n]))
        value = value * 10 + (text[n++] - '0');
    if (n == 0 || (n < text.size() && isDigit(text[n])))
        return -1;
    text = text.sliced(n);
    return value;
}

// Takes word off the front of text if it is there. A failed try changes nothing, so one line can
// be tried against several words in turn.
bool takeWord(QByteArrayView &text, const QByteArray &word)
{
    if (!text.startsWith(word))
        return false;
    text = text.sliced(word.size());
    return true;
}

// "15.12.2026 13:05:07": the date as the runner writes it in every language,
// the time in the user's own long format ("1:05:07 PM" too).
qint64 dateLineSecond(QByteArrayView text)
{
    // Meant for places already known to hold digits; the check that follows sees to that before
    // the first call.
    const auto two = [&](qsizetype at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
    if (text.size() < 11 || !isDigit(text[0]) || !isDigit(text[1]) || text[2] != '.' || !isDigit(text[3])
        || !isDigit(text[4]) || text[5] != '.' || !std::all_of(text.begin() + 6, text.begin() + 10, isDigit))
        return -1;
    // The year is put together from two pairs: "2026" gives 20 × 100 + 26.
    const QDate date(two(6) * 100 + two(8), two(3), two(0));
    QByteArrayView rest = text.sliced(10);
    int parts[3];
    // Whatever stands between the numbers is skipped, so the separator of the user's time format
    // does not matter. A part that is missing becomes -1 and makes the whole moment -1 further
    // down.
    for (int &part : parts) {
        while (!rest.isEmpty() && !isDigit(rest.front()))
            rest = rest.sliced(1);
        part = takeNumber(rest);
    }
    const QByteArray marks = text.sliced(10).toByteArray().toLower();
    // On the twelve-hour clock 1 PM becomes 13 and 12 AM becomes 0, while 12 PM stays 12.
    int hour = parts[0];
    if ((marks.contains("pm") || marks.contains("p.m.")) && hour >= 1 && hour < 12)
        hour += 12;
    else if ((marks.contains("am") || marks.contains("a.m.")) && hour == 12)
        hour = 0;
    const QTime time(hour, parts[1], parts[2]);
    if (!date.isValid() || parts[1] < 0 || parts[2] < 0 || !time.isValid())
        return -1;
    return secondOf(date, time);
}

// "66,67 %" against the answers: false only when it is a percentage and not theirs.
bool percentAgrees(QByteArrayView text, int right, int answers)
{
    // For 2 right of 3, "66,67 %" gives whole = 66 and leaves ",67 %", so shown is 66.67 against
    // 66.6667: a difference of 0.0033, within the half hundredth that rounding may cost. The
    // separator may be a comma, a point or another character that is no digit.
    const qint32 whole = takeNumber(text);
    if (whole < 0 || text.size() < 3 || isDigit(text[0]) || !isDigit(text[1]) || !isDigit(text[2]) || answers == 0)
        return true; // digits of another script, written as "?"
    const double shown = whole + ((text[1] - '0') * 10 + (text[2] - '0')) / 100.0;
    return std::fabs(shown - 100.0 * right / answers) <= 0.0051;
}

} // namespace

std::size_t reportKeyOf(const TRezult &record)
{
    // The client line of the report: the names cut to 30 never reach its capacity.
    const auto name = [](const ShortStr<30> &s) { return QByteArrayView(s.Text, std::min<int>(s.Length, 30)); };
    // The names go in piece by piece, yet the hash sees one run of bytes, the same as the report's
    // client line added whole.
    KeyBytes key;
    key.text(name(record.Fam));
    key.text(", ");
    key.text(name(record.Name));
    key.text(", ");
    key.text(name(record.Otch));
    // A count outside 0..MaxQuestions is brought into range, so the loop stays within the answers.
    const int count = std::clamp<int>(record.DanoOtvetov, 0, MaxQuestions);
    for (int p = 1; p <= count; ++p) {
        const TOtvet &o = record.otvet(p);
        key.answer(o.NomerVoprosa, o.Otvet, o.Verno != 0);
    }
    return key.key();
}

qint64 secondOf(const QDate &date, const QTime &time)
{
    // Whole days as Julian day numbers times 86,400, plus the seconds of the day: 13:05:07 adds
    // 47,107. No time zone comes into it, so the results are fit for comparing local moments, not
    // for use as Unix time.
    return date.toJulianDay() * SecondsPerDay + time.msecsSinceStartOfDay() / 1000;
}

std::optional<TextReport> readTextReport(QByteArrayView bytes, NameTexts *accounts)
{
    const Words &w = words();
    Lines lines(bytes);
    QByteArrayView line;
    TextReport report;
    if (!lines.next(line) || !takeWord(line, w.date))
        return std::nullopt;
    // The words of the date line are required, but a date that cannot be read just leaves second
    // at -1; attachAccounts has a separate way for such reports.
    report.second = dateLineSecond(line);
    KeyBytes key;
    if (!lines.next(line) || !takeWord(line, w.client) || line.size() > ClientLineMost || !key.text(line))
        return std::nullopt;
    int answers = 0, right = 0;
    bool percentSeen = false;
    // Unknown lines are passed over until the first answer and reject the report after it. The
    // percentage line ends the loop, and a report that breaks off before it is refused.
    while (!percentSeen && lines.next(line)) {
        if (takeWord(line, w.percent)) {
            if (!percentAgrees(line, right, answers))
                return std::nullopt;
            percentSeen = true;
        } else if (takeWord(line, w.answer)) {
            // Each step takes its part off the front, so the order has to follow the line. A
            // missing part shows up as -1 or as a status that is neither word, and one check below
            // catches them together. The status must be the last thing on the line.
            const qint32 question = takeNumber(line);
            const qint32 variant = takeWord(line, w.variant) ? takeNumber(line) : -1;
            const bool isRight = takeWord(line, w.status) && line == w.right;
            if (question < 0 || variant < 0 || (!isRight && line != w.wrong) || !key.answer(question, variant, isRight))
                return std::nullopt;
            ++answers;
            right += isRight ? 1 : 0;
        } else if (answers > 0) {
            return std::nullopt; // the answers run on to the percentage, nothing between
        }
    }
    if (!percentSeen)
        return std::nullopt;
    report.key = key.key();
    // What follows the percentage is optional and may come in either order; other lines are
    // skipped, and of two account lines the later one counts.
    while (lines.next(line)) {
        if (takeWord(line, w.account)) {
            NameTexts own;
            report.account = (accounts ? accounts : &own)->text(line);
        } else if (takeWord(line, w.continued)) {
            report.interruption = Cp1251::decode(line.toByteArray());
            if (report.interruption.endsWith(QLatin1Char('.')))
                report.interruption.chop(1);
        }
    }
    return report;
}

// Walks reports and attempts in step, both sorted by key, and settles each key by itself. Accounts
// from an earlier run are cleared first, so calling it again does not leave stale ones behind.
int attachAccounts(QList<Attempt> &attempts, QList<TextReport> reports)
{
    for (Attempt &a : attempts) {
        a.account.clear();
        a.interruption.clear();
    }
    // Both sides by key, then by moment: each key's attempts and reports stand together.
    std::sort(reports.begin(), reports.end(), [](const TextReport &x, const TextReport &y) {
        return std::tie(x.key, x.second, x.account) < std::tie(y.key, y.second, y.account);
    });
    // Moments are worked out once rather than in each comparison, and indexes are sorted in place
    // of the attempts, whose order in the list must not change.
    std::vector<std::pair<std::size_t, qint64>> keys(std::size_t(attempts.size()));
    std::vector<int> order(std::size_t(attempts.size()));
    for (int i = 0; i < attempts.size(); ++i) {
        const Attempt &a = attempts.at(i);
        keys[std::size_t(i)] = {a.reportKey, secondOf(a.date, a.time)};
        order[std::size_t(i)] = i;
    }
    std::sort(order.begin(), order.end(), [&](int x, int y) { return keys[std::size_t(x)] < keys[std::size_t(y)]; });

    int given = 0;
    std::vector<int> group; // the attempts of one key, by the moment they ended
    std::vector<char> taken;
    std::size_t a = 0;
    for (qsizetype r = 0; r < reports.size();) {
        const std::size_t key = reports.at(r).key;
        qsizetype end = r;
        while (end < reports.size() && reports.at(end).key == key)
            ++end;
        // Attempts with a smaller key have no report left to come, so a only moves forward.
        while (a < order.size() && keys[std::size_t(order[a])].first < key)
            ++a;
        group.clear();
        for (; a < order.size() && keys[std::size_t(order[a])].first == key; ++a)
            group.push_back(order[a]);
        taken.assign(group.size(), 0);
        // A report without an account line still uses up its attempt and passes on its
        // interruption, but is not counted in given.
        const auto give = [&](std::size_t g, const TextReport &report) {
            taken[g] = 1;
            attempts[group[g]].account = report.account;
            attempts[group[g]].interruption = report.interruption;
            given += report.account.isEmpty() ? 0 : 1;
        };
        const TextReport *undated = nullptr;
        int undatedCount = 0;
        for (qsizetype k = r; k < end; ++k) {
            // The sort has put copies side by side, so a look at the neighbour is enough. This
            // covers undated copies too: undatedCount grows once for each different account.
            const TextReport &report = reports.at(k);
            if (k > r && report.second == reports.at(k - 1).second && report.account == reports.at(k - 1).account)
                continue; // a copy of the report before
            // Set aside until the dated reports have made their choice, since what they leave free
            // decides whether this one can be placed.
            if (report.second < 0) {
                undated = &report;
                ++undatedCount;
                continue;
            }
            // With attempts that ended at 10:00 and 10:30, a report of 10:31 passes over the first
            // and settles on the second, while one of 10:05 takes the first. Reports come in order
            // of time, and an attempt once taken is left out of later choices.
            std::ptrdiff_t best = -1;
            for (std::size_t g = 0; g < group.size(); ++g) {
                if (taken[g])
                    continue;
                const qint64 ended = keys[std::size_t(group[g])].second;
                if (ended <= report.second) {
                    best = std::ptrdiff_t(g); // the later the better
                } else {
                    // Reached with the first free attempt that ended after the report. It serves
                    // only if none ended before: an end at 10:04 suits a report of 10:00, being
                    // 240 seconds later, but an end at 10:06 does not. The group is in order of
                    // time, so the attempts beyond it are later still and the search stops.
                    if (best < 0 && ended <= report.second + ClockSlackSeconds)
                        best = std::ptrdiff_t(g);
                    break;
                }
            }
            if (best >= 0)
                give(std::size_t(best), report);
        }
        // A report without its moment only where nothing else could be meant.
        if (undatedCount == 1 && std::count(taken.cbegin(), taken.cend(), 0) == 1)
            give(std::size_t(std::find(taken.cbegin(), taken.cend(), 0) - taken.cbegin()), *undated);
        r = end;
    }
    return given;
}

} // namespace journal
