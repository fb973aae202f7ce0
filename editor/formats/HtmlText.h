#pragma once

#include <QString>

// The plain text of a short HTML fragment, as a question file from a learning
// platform holds it: runs of white space become one blank, <br> and the ends
// of paragraphs line breaks, other tags go, character references become their
// characters.
QString htmlToText(const QString &html);
