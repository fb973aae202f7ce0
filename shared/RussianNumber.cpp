/*
 * Chooses a Russian noun form by the number's last digits, ignoring its sign, which the text
 * keeps.
 */
#include "RussianNumber.h"

QString russianCount(long long n, const QString &one, const QString &few, const QString &many)
{
    const long long abs = n < 0 ? -n : n;
    const long long lastTwo = abs % 100;
    const long long last = abs % 10;
    // 11 to 14 go first, as their last digit would mislead: 111 takes many, 21 takes one.
    const QString &word = (lastTwo >= 11 && lastTwo <= 14) ? many
                          : last == 1                      ? one
                          : (last >= 2 && last <= 4)       ? few
                                                           : many;
    return QStringLiteral("%1 %2").arg(n).arg(word);
}

QString russianBytes(long long n)
{
    return russianCount(n, QStringLiteral("байт"), QStringLiteral("байта"), QStringLiteral("байт"));
}
