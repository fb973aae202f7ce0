/*
 * Turns the text of a rules file into a TestRules value and back. Parsing is all or nothing: the
 * bytes pass a size check and UTF-8 decoding, then each line is skipped or matched against the two
 * known keys, and the first fault ends it with a message. Both directions share the same key and
 * word constants, so written text reads back as equal rules while attempts is empty or from 1 to
 * 99.
 */
#include "TestRules.h"

#include <QList>
#include <QStringDecoder>

namespace {

// Compared with text that has been through normal(), so these words must stay in lower case with
// single blanks, or they would never match.
const QString AttemptsKey = QStringLiteral("попыток");
const QString OutcomeKey = QStringLiteral("итог");
const QString Unlimited = QStringLiteral("без ограничений");

struct OutcomeWord {
    TestRules::Outcome outcome;
    const char16_t *word;
};
constexpr OutcomeWord OutcomeWords[] = {{TestRules::Outcome::Statuses, u"статусы"},
                                        {TestRules::Outcome::Percent, u"процент"},
                                        {TestRules::Outcome::Nothing, u"ничего"}};

// Blanks inside a value count once, and letter case does not count.
QString normal(const QString &text)
{
    return text.simplified().toLower();
}

} // namespace

std::optional<TestRules> TestRules::parse(const QByteArray &bytes, QString *error)
{
    const auto fail = [&](const QString &text) -> std::optional<TestRules> {
        if (error)
            *error = text;
        return std::nullopt;
    };
    if (bytes.size() > MostFileBytes)
        return fail(QStringLiteral("файл правил больше %1 байт").arg(MostFileBytes));
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(body);
    if (utf8.hasError())
        return fail(QStringLiteral("файл правил не в кодировке UTF-8"));

    TestRules rules;
    bool attemptsSeen = false;
    bool outcomeSeen = false;
    const QList<QStringView> lines = QStringView(text).split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Trimming also takes the "\r" that a CRLF file leaves at each line's end, which the
        // control character check below would refuse.
        const QString line = lines.at(i).trimmed().toString();
        // Blank and comment lines count too, so the number is the one a text editor shows.
        const QString where = QStringLiteral("строка %1: ").arg(i + 1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // A tab is a control character, so one beside the "=" is refused although spaces are fine
        // there.
        for (const QChar c : line) {
            if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
                return fail(where + QStringLiteral("недопустимый символ"));
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            return fail(where + QStringLiteral("нет знака «=» между ключом и значением"));
        // Only the first "=" separates; a later one stays in the value.
        const QString key = normal(line.left(equals));
        const QString value = normal(line.mid(equals + 1));
        if (key == AttemptsKey) {
            if (attemptsSeen)
                return fail(where + QStringLiteral("ключ «попыток» задан второй раз"));
            attemptsSeen = true;
            if (value == Unlimited) {
                rules.attempts.reset();
                continue;
            }
            bool number = false;
            const int n = value.toInt(&number);
            // toInt() reads "+5" as 5, so the sign is refused separately; "05" still passes as 5.
            // Words, 0, 100 and numbers too big for int all end here. The value enters the message
            // last, so a "%1" typed in it is not replaced.
            if (!number || n < 1 || n > MostAttempts || value.startsWith(QLatin1Char('+')))
                return fail(where + QStringLiteral("«попыток» — целое число от 1 до %1 или «без ограничений», "
                                                   "а не «%2»")
                                        .arg(MostAttempts)
                                        .arg(value));
            rules.attempts = n;
        } else if (key == OutcomeKey) {
            if (outcomeSeen)
                return fail(where + QStringLiteral("ключ «итог» задан второй раз"));
            outcomeSeen = true;
            bool known = false;
            for (const OutcomeWord &w : OutcomeWords) {
                if (value == QStringView(w.word)) {
                    rules.outcome = w.outcome;
                    known = true;
                }
            }
            if (!known)
                return fail(where + QStringLiteral("«итог» — «статусы», «процент» или «ничего», а не «%1»")
                                        .arg(value));
        } else {
            return fail(where + QStringLiteral("неизвестный ключ «%1» (известны «попыток» и «итог»)")
                                    .arg(line.left(equals).trimmed()));
        }
    }
    // A key that was left out keeps its default, so an empty file gives the same rules as
    // practice().
    return rules;
}

QByteArray TestRules::text() const
{
    QString word;
    for (const OutcomeWord &w : OutcomeWords) {
        if (w.outcome == outcome)
            word = QString::fromUtf16(w.word);
    }
    const QString lines = AttemptsKey + QStringLiteral(" = ")
                          + (attempts ? QString::number(*attempts) : Unlimited) + QLatin1Char('\n')
                          + OutcomeKey + QStringLiteral(" = ") + word + QLatin1Char('\n');
    return lines.toUtf8();
}

QString TestRules::pathFor(const QString &testPath)
{
    // "Tests/X.TST" gives "Tests/X.rules"; a name without that ending is kept whole and gets
    // ".rules" added.
    QString base = testPath;
    if (base.endsWith(QStringLiteral(".tst"), Qt::CaseInsensitive))
        base.chop(4);
    return base + QStringLiteral(".rules");
}
