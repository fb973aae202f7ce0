#pragma once

#include <QString>

// A formula written in TeX, which the platforms show typeset: "$$\frac{1}{2}$$",
// "\(x^2\)", "\[…\]" or "[tex]…[/tex]". Named for the teacher ("формула TeX
// ($$…$$)"), empty when the text has none.
QString formulaIn(const QString &text);
