#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Cp1251.h"

// A length-prefixed single-byte string of fixed capacity N: byte 0 holds the
// length, the next N bytes the text. Bytes after the length are left alone on
// assignment, so a record read from a file and written back keeps them.
template <int N>
struct ShortStr {
    static_assert(N > 0 && N < 256);
    static constexpr int Capacity = N;

    std::uint8_t Length;
    char Text[N];

    // Stores the first min(size, N) bytes and the new length; nothing else.
    void assignBytes(const QByteArray &bytes)
    {
        const int length = std::min<qsizetype>(bytes.size(), N);
        Length = static_cast<std::uint8_t>(length);
        if (length > 0)
            std::memcpy(Text, bytes.constData(), static_cast<std::size_t>(length));
    }

    // Text as the user sees it: line breaks become CR LF, then Windows-1251.
    void assign(const QString &text) { assignBytes(Cp1251::encode(toRecordLineBreaks(text))); }

    // The text bytes. A length byte above the capacity (a damaged file) reads
    // as the capacity's worth: nothing past the field is ever looked at.
    QByteArray bytes() const { return QByteArray(Text, std::min<int>(Length, N)); }

    // The stored text with CR LF shown as plain line breaks again.
    QString text() const { return fromRecordLineBreaks(Cp1251::decode(bytes())); }

    bool isEmpty() const { return Length == 0; }

    // The beginning of a typed text that the field keeps: as many whole
    // characters as fill at most N bytes once encoded.
    static QString storedPart(const QString &text)
    {
        const QList<uint> points = text.toUcs4();
        qsizetype units = 0;
        int bytes = 0;
        for (qsizetype i = 0; i < points.size(); ++i) {
            const bool crlf = points[i] == '\r' && i + 1 < points.size() && points[i + 1] == '\n';
            const int size = points[i] == '\n' || crlf ? 2 : 1;
            if (bytes + size > N)
                break;
            bytes += size;
            units += (points[i] > 0xFFFF ? 2 : 1) + (crlf ? 1 : 0);
            i += crlf ? 1 : 0;
        }
        return text.left(units);
    }
};

static_assert(sizeof(ShortStr<30>) == 31);
static_assert(sizeof(ShortStr<255>) == 256);
static_assert(std::is_standard_layout_v<ShortStr<255>> && std::is_trivially_copyable_v<ShortStr<255>>);
