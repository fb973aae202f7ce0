/*
 * Looks a text up in a small fixed table by its context and English source; disambiguation and
 * number play no part.
 */
#include "QtWords.h"

#include <cstring>

QString QtWords::translate(const char *context, const char *sourceText, const char *, int) const
{
    struct Word {
        const char *context;
        const char *source;
        const char16_t *russian;
    };
    static constexpr Word Words[] = {
        {"QAbstractFileIconProvider", "Folder", u"Папка"},
        {"QAbstractFileIconProvider", "Drive", u"Диск"},
        {"QAbstractFileIconProvider", "File", u"Файл"},
        {"QAbstractFileIconProvider", "%1 File", u"Файл %1"},
        {"QAbstractFileIconProvider", "Shortcut", u"Ярлык"},
        {"QAbstractFileIconProvider", "Alias", u"Псевдоним"},
        {"QAbstractFileIconProvider", "Unknown", u"Неизвестно"},
    };
    if (!context || !sourceText)
        return QString();
    for (const Word &w : Words) {
        if (std::strcmp(context, w.context) == 0 && std::strcmp(sourceText, w.source) == 0)
            return QString::fromUtf16(w.russian);
    }
    // A null string means "not found" to Qt, which then asks the next installed translator.
    return QString();
}
