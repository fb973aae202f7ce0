/*
 * Looks for text enclosed in TeX delimiters and names the pair found. The pairs are tried in the
 * table's order, so the first pair in the table wins, not the first in the text.
 */
#include "TexFormula.h"

#include <array>

QString formulaIn(const QString &text)
{
    struct Delimiters {
        QLatin1StringView open;
        QLatin1StringView close;
    };
    static constexpr std::array<Delimiters, 4> all{{
        {QLatin1StringView("$$"), QLatin1StringView("$$")},
        {QLatin1StringView("\\("), QLatin1StringView("\\)")},
        {QLatin1StringView("\\["), QLatin1StringView("\\]")},
        {QLatin1StringView("[tex]"), QLatin1StringView("[/tex]")},
    }};
    for (const Delimiters &d : all) {
        const qsizetype open = text.indexOf(d.open, 0, Qt::CaseInsensitive);
        if (open < 0)
            continue;
        const qsizetype from = open + d.open.size();
        const qsizetype close = text.indexOf(d.close, from, Qt::CaseInsensitive);
        // Something must stand between the delimiters: in "$$$$" both from and close are 2, so it
        // is no formula; a missing close gives -1.
        if (close > from)
            return QStringLiteral("формула TeX (%1…%2)").arg(d.open, d.close);
    }
    return QString();
}
