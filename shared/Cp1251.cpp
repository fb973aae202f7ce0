/*
 * Converts text between Unicode and single-byte Windows-1251 and normalises line breaks for the
 * records. Both directions read one shared table, built from Qt's own codec on first use and
 * constant afterwards. Encoding never fails: a character without a byte turns into "?", so the
 * loss has to be detected beforehand.
 */
#include "Cp1251.h"

#include <QHash>
#include <QStringDecoder>

#include <array>
#include <stdexcept>

namespace {

struct Table {
    std::array<char32_t, 256> toUnicode{};
    QHash<char32_t, char> toByte;

    Table()
    {
        QStringDecoder decoder("windows-1251");
        if (!decoder.isValid())
            throw std::runtime_error("the Windows-1251 codec is missing from this Qt build");
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            const QString decoded = decoder.decode(QByteArray(&byte, 1));
            // A byte without a character of its own keeps its own value.
            const char32_t cp = decoded.size() == 1 && decoded.at(0) != QChar::ReplacementCharacter
                                    ? decoded.at(0).unicode()
                                    : char32_t(b);
            toUnicode[b] = cp;
            // If two bytes shared a character, the lower byte would win, so encoding has one fixed
            // result.
            if (!toByte.contains(cp))
                toByte.insert(cp, byte);
        }
    }
};

const Table &table()
{
    static const Table t;
    return t;
}

} // namespace

namespace Cp1251 {

QByteArray encode(const QString &text)
{
    const Table &t = table();
    QByteArray out;
    out.reserve(text.size());
    // Going by code points rather than QChars makes a surrogate pair one "?" instead of two.
    for (char32_t cp : text.toUcs4())
        out.append(t.toByte.value(cp, '?'));
    return out;
}

QString unrepresentable(const QString &text)
{
    const Table &t = table();
    QList<char32_t> missing;
    for (char32_t cp : text.toUcs4()) {
        if (!t.toByte.contains(cp) && !missing.contains(cp))
            missing.append(cp);
    }
    return QString::fromUcs4(missing.constData(), missing.size());
}

QString describe(const QString &characters)
{
    QStringList names;
    for (char32_t cp : characters.toUcs4()) {
        const QString c = QString::fromUcs4(&cp, 1);
        names << (QChar::isPrint(cp) && !QChar::isSpace(cp)
                      ? QStringLiteral("«%1»").arg(c)
                      : QStringLiteral("U+%1").arg(uint(cp), 4, 16, QLatin1Char('0')).toUpper());
    }
    return names.join(QStringLiteral(", "));
}

QString decode(const QByteArray &bytes)
{
    const Table &t = table();
    QString out;
    out.reserve(bytes.size());
    // char may be signed: without the cast, byte 0xC0 ("А") would become a negative index.
    for (char b : bytes)
        out.append(QChar(static_cast<char16_t>(t.toUnicode[static_cast<unsigned char>(b)])));
    return out;
}

} // namespace Cp1251

QString toRecordLineBreaks(const QString &text)
{
    QString s = text;
    // Existing CR LF pairs are collapsed first; otherwise the next step would turn them into CR CR
    // LF. Text that already has record line breaks therefore comes out unchanged.
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return s;
}

QString fromRecordLineBreaks(const QString &text)
{
    QString s = text;
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return s;
}
