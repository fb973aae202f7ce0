#pragma once

#include "ShortStr.h"

#include <algorithm>
#include <cstring>

// Texts of records read from files that nobody checked: a length byte above
// the field's capacity is taken as the capacity, so nothing past the field is
// ever read.
template <int N>
QByteArray fieldBytes(const ShortStr<N> &s)
{
    return QByteArray(s.Text, std::min<int>(s.Length, N));
}

template <int N>
QString fieldText(const ShortStr<N> &s)
{
    const int length = std::min<int>(s.Length, N);
    const QString text = Cp1251::decode(QByteArray::fromRawData(s.Text, length));
    // Most texts hold no line break; they need no second pass.
    return std::memchr(s.Text, '\r', std::size_t(length)) ? fromRecordLineBreaks(text) : text;
}
