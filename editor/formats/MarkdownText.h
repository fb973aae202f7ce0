#pragma once

#include <QString>

// The plain text of a GIFT text marked [markdown]: the stars and underscores
// of emphasis go and their words stay ("**Три**" is "Три", "_эти_" is "эти");
// a backslash before punctuation goes and the punctuation stays. A star or an
// underscore that opens nothing (2 * 3, snake_case) is text. Looks at each
// character once.
QString markdownToText(const QString &markdown);
