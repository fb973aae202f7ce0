#pragma once

#include "RecordFile.h"
#include "Records.h"

#include <QDir>
#include <QString>

// A test of `vsego` questions: question n reads "Вопрос n", its variants
// "n.1" to "n.4", and its right answer is variant (n mod 4) + 1.
inline TTest sampleTest(int vsego, int kol, int kolMin = 10)
{
    TTest t = zeroRecord<TTest>();
    t.VsegoVopros = static_cast<std::uint8_t>(vsego);
    t.Kol = static_cast<std::uint8_t>(kol);
    t.KolMin = static_cast<std::uint8_t>(kolMin);
    t.NameTest.assign(QStringLiteral("Проба"));
    for (int n = 1; n <= std::min(vsego, MaxQuestions); ++n) {
        TVopros &q = t.vopros(n);
        q.Vopros.assign(QStringLiteral("Вопрос %1").arg(n));
        for (int k = 1; k <= VariantCount; ++k)
            q.variant(k).assign(QStringLiteral("%1.%2").arg(n).arg(k));
        q.PravOtvet = n % 4 + 1;
    }
    return t;
}

// Whether any question slot of a test record says which variant is right.
inline bool holdsAnyKey(const TTest &t)
{
    for (int q = 1; q <= MaxQuestions; ++q) {
        if (t.vopros(q).PravOtvet != 0)
            return true;
    }
    return false;
}

inline int rightAnswer(int question)
{
    return question % 4 + 1;
}

// A program folder with Tests, Picture and Rezult beneath it.
inline void makeProgramFolders(const QString &dir)
{
    for (const char *sub : {"Tests", "Picture", "Rezult"})
        QDir(dir).mkpath(QLatin1String(sub));
}
