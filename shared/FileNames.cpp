/*
 * Builds file names and paths from typed text, keeping each within its folder and within a byte
 * limit. Replacement works character by character, so it never changes a text's length in QChars;
 * shortening is a separate step that measures encoded bytes.
 */
#include "FileNames.h"

#include <QDir>
#include <QFile>

namespace {

// Drops the time-zone fields ("t", "tt", ...) from a QTime format, with the
// blanks that separated them, and keeps quoted literal text as it stands.
QString withoutTimeZone(const QString &format)
{
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        // The quotes themselves are copied too, since QLocale needs them to recognise literal
        // text. A doubled quote toggles twice and leaves the state as it was.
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

QString safeFileName(const QString &name)
{
    QString out = safeFileNamePart(name);
    if (out.startsWith(QLatin1Char('.')))
        out[0] = QLatin1Char('-');
    return out;
}

QStringList fitNameParts(const QString &head, QStringList parts, const QString &tail,
                         int maxBytes)
{
    const auto bytes = [](const QString &s) { return QFile::encodeName(s).size(); };
    // Measured as encoded on disk, not in characters: in UTF-8 a Cyrillic letter takes two bytes.
    const auto total = [&] { return bytes(head + parts.join(QLatin1Char('_')) + tail); };
    while (total() > maxBytes) {
        qsizetype longest = -1;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (!parts.at(i).isEmpty() && (longest < 0 || bytes(parts.at(i)) > bytes(parts.at(longest))))
                longest = i;
        }
        // With every part empty there is nothing left to cut. Head and tail are never shortened,
        // so the result can still exceed maxBytes.
        if (longest < 0)
            break;
        QString &part = parts[longest];
        // A whole character: a surrogate pair goes as one.
        part.chop(part.size() >= 2 && part.back().isLowSurrogate() ? 2 : 1);
    }
    return parts;
}

QString longTimeText(const QTime &time, const QLocale &locale)
{
    return locale.toString(time, withoutTimeZone(locale.timeFormat(QLocale::LongFormat)));
}

QString resultsFilePath(const QString &programDir, const QString &fam, const QTime &time,
                        const QLocale &locale)
{
    // Only the name goes through the replacement, not the folder's slashes: "13:05:07" ends up as
    // "13-05-07".
    return programDir + QStringLiteral("/Rezult/")
           + safeFileName(fam + QLatin1Char('_') + longTimeText(time, locale))
           + QStringLiteral(".tst");
}

QString picturePath(const QString &pictureDir, const QString &name)
{
    const QString folder = QDir::cleanPath(pictureDir);
    const QString path = QDir::cleanPath(folder + QLatin1Char('/') + name);
    // cleanPath has already resolved "..", so "../x.png" no longer starts with the folder. The
    // added slash keeps a sibling such as "Picture2" from matching, and also rejects an empty
    // name.
    if (!path.startsWith(folder + QLatin1Char('/')))
        return QString();
    return path;
}
