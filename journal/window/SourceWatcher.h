#pragma once

#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <cstdint>

class Ticker;

// Tells which of the folders read have changed, each folder alone. Local
// folders are watched by the system's change notification and cost nothing
// while nothing changes; folders where notification does not reach (a
// network share) and folders not there (yet) are looked at every few seconds
// by their own time of change, never file by file. A file written over in
// place changes no folder and is seen by a whole reading.
class SourceWatcher : public QObject {
    Q_OBJECT
public:
    static constexpr int RescanInterval = 2000; // ms between looks at the folders that are polled

    explicit SourceWatcher(QObject *parent = nullptr);

    // The folders just read, every folder beneath the ones named included,
    // and the folders named that are not there, watched for their coming.
    // Those of `polled` are looked at by their time of change on a local
    // disk too: a program folder, where the text reports lie beside
    // everything else, is looked at every few seconds, so that no folder or
    // file made there is a reading of the journal of its own. `listedAt`
    // gives a folder's time of change as it was read: one new to the watch
    // that changed since is told changed.
    void setFolders(const QStringList &folders, const QStringList &polled = {},
                    const QHash<QString, std::int64_t> &listedAt = {});
    QStringList watchedFolders() const { return m_watcher.directories(); }
    QStringList polledFolders() const { return m_polled.keys(); }
    Ticker *ticker() const { return m_ticker; }

    // Looks at the polled folders' times of change (the ticker's work).
    void poll();

    // Tests: every folder polled, as on a network share.
    static void setPollEverywhereForTests(bool on);

signals:
    void changed(const QStringList &folders);

private:
    void notified(const QString &folder);
    void note(const QString &folder);
    void tickWhilePolling();
    void flush();

    // A polled folder's time of change when last looked at. A change seen is
    // told once more at the next look (then it is settled): what was written
    // within the same tick of the folder's clock leaves its time as it was.
    struct Polled {
        std::int64_t changedAt;
        bool settled;
    };

    QFileSystemWatcher m_watcher;
    Ticker *m_ticker;
    QHash<QString, Polled> m_polled;
    QSet<QString> m_pending;
    bool m_flushQueued = false;
};
