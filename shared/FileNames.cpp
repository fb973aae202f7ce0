#include "FileNames.h"

namespace {

// Drops the time-zone fields ("t", "tt", ...) from a QTime format, with the
// blanks that separated them, and keeps quoted literal text as it stands.
QString withoutTimeZone(const QString &format)
{
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        out.append(c);
    }
    return out.simplified();
}

} // namespace

QString safeFileNamePart(const QString &text)
{
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    QString out = text;
    for (QChar &c : out) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || refused.contains(c))
            c = QLatin1Char('-');
    }
    return out;
}

QString longTimeText(const QTime &time, const QLocale &locale)
{
    return locale.toString(time, withoutTimeZone(locale.timeFormat(QLocale::LongFormat)));
}

QString resultsFilePath(const QString &programDir, const QString &fam, const QTime &time,
                        const QLocale &locale)
{
    return programDir + QStringLiteral("/Rezult/")
           + safeFileNamePart(fam + QLatin1Char('_') + longTimeText(time, locale))
           + QStringLiteral(".tst");
}
