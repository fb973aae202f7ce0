/*
 * Serves a picture from a short list ordered by last showing, and decodes it when no kept entry
 * matches. Each lookup stamps the file as it is now; keep() stores a successful decode and drops
 * entries from the old end until both limits hold.
 */
#include "PictureCache.h"

#include <QFileInfo>

PictureCache::PictureCache(int maxEntries, qsizetype maxBytes)
    : m_maxEntries(maxEntries), m_maxBytes(maxBytes)
{
}

QImage PictureCache::picture(const QString &path, QString *why, const QSize &area)
{
    // The file is looked at before it is decoded: a change while decoding
    // shows as a different file next time.
    const QFileInfo file(path);
    Entry entry{path, area, file.size(), file.lastModified(), file.metadataChangeTime(), QImage()};

    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const Entry &kept = m_entries.at(i);
        if (kept.path != path || kept.area != area)
            continue;
        if (file.isFile() && kept.fileSize == entry.fileSize && kept.modified == entry.modified
            && kept.metadataChanged == entry.metadataChanged) {
            // Moving a hit to the front leaves the longest unshown picture last, where keep()
            // removes first.
            m_entries.move(i, 0);
            return m_entries.first().image;
        }
        // Same path and area but a changed file: dropping it keeps one entry per pair.
        m_entries.removeAt(i);
        break;
    }

    entry.image = loadQuestionPicture(path, why, area);
    if (!entry.image.isNull())
        keep(entry);
    return entry.image;
}

void PictureCache::keep(Entry entry)
{
    // Once prepended, such an image would push out all the others and then itself.
    if (entry.image.sizeInBytes() > m_maxBytes)
        return;
    m_entries.prepend(std::move(entry));
    while (m_entries.size() > m_maxEntries || bytes() > m_maxBytes)
        m_entries.removeLast();
}

qsizetype PictureCache::bytes() const
{
    qsizetype total = 0;
    for (const Entry &e : m_entries)
        total += e.image.sizeInBytes();
    return total;
}
