#pragma once

#include "ShortStr.h"

#include <algorithm>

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
    return fromRecordLineBreaks(Cp1251::decode(fieldBytes(s)));
}
