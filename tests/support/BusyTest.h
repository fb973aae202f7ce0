#pragma once

#include "Records.h"

#include <QString>

// A test of `count` complete questions, every slot of the record filled: the
// alignment bytes, the tails after the texts and the slots after the count
// hold something other than zero, as they do in a file edited for a while.
inline TTest busyTest(int count, int kol = 1, int kolMin = 20)
{
    TTest t = zeroRecord<TTest>();
    t.Kol = static_cast<std::uint8_t>(kol);
    t.VsegoVopros = static_cast<std::uint8_t>(count);
    t.NameTest.assign(QStringLiteral("Длинное название теста по физике"));
    t.NameTest.assign(QStringLiteral("Физика"));
    t.KolMin = static_cast<std::uint8_t>(kolMin);
    t.Alignment[0] = 0xAB;
    t.Alignment[1] = 0xCD;
    for (int n = 1; n <= MaxQuestions; ++n) {
        TVopros &q = t.vopros(n);
        q.Vopros.assign(QStringLiteral("Вопрос номер %1, который потом стал короче").arg(n));
        q.Vopros.assign(QStringLiteral("Вопрос %1").arg(n));
        for (int k = 1; k <= VariantCount; ++k) {
            q.variant(k).assign(QStringLiteral("вариант %1 к вопросу %2 с хвостом").arg(k).arg(n));
            q.variant(k).assign(QStringLiteral("в%1\nстрока").arg(k));
        }
        q.PravOtvet = n % VariantCount + 1;
    }
    return t;
}
