#pragma once

#include <QString>

// "1 знак", "2 знака", "5 знаков", "21 знак", "111 знаков": the number with the
// form of the word that Russian puts after it. one, few and many are the forms
// after 1, 2 and 5.
QString russianCount(long long n, const QString &one, const QString &few, const QString &many);

// "1 байт", "1082 байта", "1088 байт".
QString russianBytes(long long n);
