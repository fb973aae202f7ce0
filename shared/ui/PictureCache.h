#pragma once

#include "QuestionPicture.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

// The question pictures shown last, kept decoded so that moving back to one
// shows it at once. A picture is served again only while its file is the
// same (size, time of change and time of the last metadata change); the
// cache holds a few pictures at most and never more than its bytes.
class PictureCache {
public:
    static constexpr int DefaultEntries = 8;
    static constexpr qsizetype DefaultBytes = 2 * 1024 * 1024; // eight pictures of the question area

    explicit PictureCache(int maxEntries = DefaultEntries, qsizetype maxBytes = DefaultBytes);

    // The picture at path fitted into area: kept, or decoded now and kept.
    // On failure returns a null image and sets why, as loadQuestionPicture.
    QImage picture(const QString &path, QString *why, const QSize &area = PictureArea);

    int count() const { return int(m_entries.size()); }
    qsizetype bytes() const;

private:
    struct Entry {
        QString path;
        QSize area; // with the file it fixes the decoded size
        qint64 fileSize = 0;
        QDateTime modified;
        QDateTime metadataChanged;
        QImage image;
    };

    void keep(Entry entry);

    int m_maxEntries;
    qsizetype m_maxBytes;
    QList<Entry> m_entries; // the one shown last first
};
