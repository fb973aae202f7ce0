#include "TextEncoding.h"

#include "Cp1251.h"

#include <QSet>
#include <QStringDecoder>

#include <array>

namespace TextEncoding {
namespace {

// The length of the UTF-8 sequence at i, 0 when none begins there (an
// overlong form, a surrogate or beyond U+10FFFF is none).
qsizetype utf8SequenceAt(QByteArrayView b, qsizetype i)
{
    const auto at = [&](qsizetype k) { return k < b.size() ? static_cast<unsigned char>(b[k]) : 0u; };
    const unsigned lead = at(i);
    const auto cont = [&](qsizetype k) { return (at(k) & 0xC0u) == 0x80u; };
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return cont(i + 1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned second = at(i + 1);
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F))
            return 0;
        return cont(i + 1) && cont(i + 2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned second = at(i + 1);
        if ((lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
            return 0;
        return cont(i + 1) && cont(i + 2) && cont(i + 3) ? 4 : 0;
    }
    return 0;
}

struct Utf8Check {
    qsizetype sequences = 0; // of two bytes or more
    qsizetype stray = 0;     // bytes that begin no sequence
    qsizetype firstStray = -1;
};

Utf8Check checkUtf8(QByteArrayView b)
{
    Utf8Check c;
    for (qsizetype i = 0; i < b.size();) {
        const qsizetype n = utf8SequenceAt(b, i);
        if (n == 0) {
            if (c.firstStray < 0)
                c.firstStray = i;
            ++c.stray;
            ++i;
            continue;
        }
        if (n > 1)
            ++c.sequences;
        i += n;
    }
    return c;
}

// The line (from 1) that the byte at offset stands on.
int lineOfByte(QByteArrayView b, qsizetype offset)
{
    int line = 1;
    for (qsizetype i = 0; i < offset && i < b.size(); ++i) {
        if (b[i] == '\n' || (b[i] == '\r' && (i + 1 >= b.size() || b[i + 1] != '\n')))
            ++line;
    }
    return line;
}

// Where the zero bytes of a file without a byte order mark say UTF-16 is:
// each ASCII character has one, always on the same side of the pair.
std::optional<Encoding> utf16ByZeros(QByteArrayView b)
{
    if (b.size() < 2 || b.size() % 2 != 0)
        return std::nullopt;
    qsizetype even = 0;
    qsizetype odd = 0;
    for (qsizetype i = 0; i < b.size(); ++i) {
        if (b[i] == 0)
            (i % 2 == 0 ? even : odd) += 1;
    }
    // A character or two beyond ASCII (U+0400 Ѐ) has its zero on the other side.
    std::optional<Encoding> side;
    if (odd > 0 && odd >= 8 * even)
        side = Encoding::Utf16LE;
    else if (even > 0 && even >= 8 * odd)
        side = Encoding::Utf16BE;
    if (!side)
        return std::nullopt;
    // A NUL byte that a program left in a UTF-8 text is no reason to read its
    // pairs of letters as Chinese: read as UTF-16, a question file is nearly
    // all Latin, Cyrillic and punctuation.
    const int high = *side == Encoding::Utf16LE ? 1 : 0;
    qsizetype ordinary = 0;
    for (qsizetype i = 0; i < b.size(); i += 2) {
        const char16_t c = char16_t(static_cast<unsigned char>(b[i + high]) << 8
                                    | static_cast<unsigned char>(b[i + 1 - high]));
        if (c == u'\t' || c == u'\n' || c == u'\r' || (c >= 0x20 && c < 0x7F)
            || (c >= 0xA0 && c < 0x500) || (c >= 0x2000 && c < 0x2300))
            ++ordinary;
    }
    if (ordinary * 20 < (b.size() / 2) * 19)
        return std::nullopt;
    return side;
}

QStringConverter::Encoding converterOf(Encoding e)
{
    switch (e) {
    case Encoding::Utf16LE:
        return QStringConverter::Utf16LE;
    case Encoding::Utf16BE:
        return QStringConverter::Utf16BE;
    default:
        break;
    }
    return QStringConverter::Utf8;
}

bool decodeStrictly(QStringConverter::Encoding encoding, QByteArrayView bytes, QString &text)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    text = decoder.decode(bytes);
    return !decoder.hasError();
}

// How often each Russian letter comes in a text, per ten thousand letters.
int russianFrequency(char32_t lower)
{
    static constexpr std::array<int, 32> perTenThousand{
        // а    б    в    г    д    е    ж   з    и    й    к    л    м    н     о    п
        801, 159, 454, 170, 298, 845, 94, 165, 735, 121, 349, 440, 321, 670, 1097, 281,
        // р   с    т    у    ф   х   ц   ч    ш   щ   ъ  ы    ь    э   ю   я
        473, 547, 626, 262, 26, 97, 48, 144, 73, 36, 4, 190, 174, 32, 64, 201};
    if (lower >= U'а' && lower <= U'я')
        return perTenThousand[lower - U'а'];
    if (lower == U'ё')
        return 4;
    return 0;
}

struct SingleByte {
    Encoding encoding;
    std::array<char32_t, 256> characters{};
};

SingleByte tableOf(Encoding encoding)
{
    SingleByte t{encoding, {}};
    if (encoding == Encoding::Windows1251) {
        QByteArray all(256, '\0');
        for (int b = 0; b < 256; ++b)
            all[b] = static_cast<char>(b);
        const QString decoded = Cp1251::decode(all);
        for (int b = 0; b < 256; ++b)
            t.characters[b] = decoded.at(b).unicode();
        return t;
    }
    QStringDecoder koi8("KOI8-R");
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        const QString c = koi8.isValid() ? koi8.decode(QByteArrayView(&byte, 1)) : QString();
        t.characters[b] = c.size() == 1 ? c.at(0).unicode() : char32_t(b);
    }
    return t;
}

bool isCyrillicLetter(char32_t c)
{
    return (c >= 0x0400 && c <= 0x045F);
}

} // namespace

QString name(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8:
        return QStringLiteral("UTF-8");
    case Encoding::Utf16LE:
    case Encoding::Utf16BE:
        return QStringLiteral("UTF-16");
    case Encoding::Windows1251:
        return QStringLiteral("Windows-1251");
    case Encoding::Koi8R:
        return QStringLiteral("KOI8-R");
    }
    return QString();
}

Decoded decode(QByteArrayView bytes, const QString &path)
{
    Decoded result;
    const auto unicode = [&](Encoding e, qsizetype markLength) {
        result.encoding = e;
        result.byteOrderMark = markLength > 0;
        if (!decodeStrictly(converterOf(e), bytes.sliced(markLength), result.text))
            throw NotText(path, QStringLiteral("файл начинается как текст в кодировке %1, но дальше в "
                                               "нём байты, которых в этой кодировке не бывает: файл "
                                               "испорчен")
                                    .arg(name(e)));
        return result;
    };
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return unicode(Encoding::Utf8, 3);
    if (bytes.startsWith("\xFF\xFE"))
        return unicode(Encoding::Utf16LE, 2);
    if (bytes.startsWith("\xFE\xFF"))
        return unicode(Encoding::Utf16BE, 2);
    if (const std::optional<Encoding> utf16 = utf16ByZeros(bytes))
        return unicode(*utf16, 0);

    const Utf8Check utf8 = checkUtf8(bytes);
    if (utf8.stray == 0)
        return unicode(Encoding::Utf8, 0);
    // Russian letters in UTF-8 are pairs of bytes; in a single-byte encoding
    // hardly any two of them make such a pair.
    if (utf8.sequences > utf8.stray)
        throw NotText(path, QStringLiteral("файл в кодировке UTF-8, но в строке %1 есть байты, "
                                           "которых в ней не бывает: файл испорчен или склеен из "
                                           "файлов в разных кодировках; исправьте его в редакторе "
                                           "текста и сохраните в UTF-8")
                                .arg(lineOfByte(bytes, utf8.firstStray)));

    std::array<qsizetype, 256> counts{};
    for (const char b : bytes)
        ++counts[static_cast<unsigned char>(b)];
    static const std::array<SingleByte, 2> tables{tableOf(Encoding::Windows1251),
                                                  tableOf(Encoding::Koi8R)};
    const SingleByte *best = nullptr;
    qint64 bestScore = -1;
    qsizetype high = 0;
    for (int b = 0x80; b < 256; ++b)
        high += counts[b];
    for (const SingleByte &t : tables) {
        qint64 score = 0;
        qsizetype letters = 0;
        for (int b = 0x80; b < 256; ++b) {
            const char32_t c = t.characters[b];
            if (!isCyrillicLetter(c))
                continue;
            letters += counts[b];
            score += qint64(counts[b]) * russianFrequency(QChar::toLower(c));
        }
        // Most of the bytes beyond ASCII are letters in a Russian text.
        if (2 * letters >= high && score > bestScore) {
            best = &t;
            bestScore = score;
        }
    }
    if (!best)
        throw NotText(path, QStringLiteral("кодировку текста не удалось определить: это не UTF-8, не "
                                           "UTF-16, не Windows-1251 и не KOI8-R; сохраните файл в "
                                           "редакторе текста в кодировке UTF-8"));
    result.encoding = best->encoding;
    result.text.resize(bytes.size());
    QChar *out = result.text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = QChar(char16_t(best->characters[static_cast<unsigned char>(bytes[i])]));
    return result;
}

QList<Dropped> dropControls(QString &text, const QString &path)
{
    const auto isControl = [](char16_t c) {
        return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || (c >= 0x7F && c <= 0x9F);
    };
    QList<Dropped> dropped;
    QSet<char16_t> onLine;
    qsizetype count = 0;
    int line = 1;
    qsizetype kept = 0;
    QChar *data = text.data();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i].unicode();
        if (c == u'\n' || (c == u'\r' && (i + 1 >= size || data[i + 1] != u'\n'))) {
            ++line;
            onLine.clear();
        }
        if (!isControl(c)) {
            data[kept++] = data[i];
            continue;
        }
        ++count;
        if (dropped.isEmpty() || dropped.constLast().line != line)
            dropped.append({line, QString()});
        if (!onLine.contains(c)) {
            onLine.insert(c);
            dropped.last().characters.append(QChar(c));
        }
    }
    if (count >= 16 && count * 100 >= size)
        throw NotText(path, QStringLiteral("это не текст: в нём много управляющих знаков, которых не "
                                           "бывает в набранном тексте (двоичные данные)"));
    text.truncate(kept);
    return dropped;
}

} // namespace TextEncoding
