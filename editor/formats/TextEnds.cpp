/*
 * Cuts a fixed set of blanks off both ends of a text, leaving those inside it.
 */
#include "TextEnds.h"

bool isBlank(QChar c)
{
    switch (c.unicode()) {
    case u' ':
    case u'\t':
    case u'\n':
    case u'\r':
    case u'\v':
    case u'\f':
    case u'\0':
        return true;
    default:
        return false;
    }
}

QStringView trimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    // Stopping at begin makes an all-blank text an empty view.
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.sliced(begin, end - begin);
}

QString trimBlanks(const QString &text)
{
    const QStringView trimmed = trimBlanks(QStringView(text));
    // Untrimmed text is returned as it is, sharing its data instead of copying it.
    return trimmed.size() == text.size() ? text : trimmed.toString();
}
