#include "SourceWatcher.h"

#include "FolderState.h"
#include "Ticker.h"

#include <QFileInfo>

namespace {
bool pollEverywhere = false;
}

void SourceWatcher::setPollEverywhereForTests(bool on)
{
    pollEverywhere = on;
}

SourceWatcher::SourceWatcher(QObject *parent) : QObject(parent), m_ticker(new Ticker(RescanInterval, this))
{
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &SourceWatcher::notified);
    connect(m_ticker, &Ticker::timeout, this, &SourceWatcher::poll);
}

void SourceWatcher::setFolders(const QStringList &folders, const QStringList &alwaysPolled,
                               const QHash<QString, std::int64_t> &listedAt)
{
    // A folder new to the watch is looked at from the time it was listed on:
    // what was written there while the rest was read is not missed.
    const auto since = [&](const QString &folder) {
        const auto listed = listedAt.constFind(folder);
        return listed != listedAt.cend() ? *listed : journal::folderChangeTime(folder);
    };
    const QStringList watched = m_watcher.directories();
    const QSet<QString> wanted(folders.cbegin(), folders.cend());
    for (const QString &folder : watched) {
        if (!wanted.contains(folder) || alwaysPolled.contains(folder))
            m_watcher.removePath(folder);
    }
    QHash<QString, Polled> polled;
    QStringList toWatch;
    for (const QString &folder : folders) {
        if (pollEverywhere || alwaysPolled.contains(folder) || journal::notificationMissesChanges(folder))
            polled.insert(folder, m_polled.value(folder, Polled{since(folder), true}));
        else if (!watched.contains(folder))
            toWatch.append(folder);
    }
    if (!toWatch.isEmpty()) {
        // Where the system refuses a watch (too many), the folder is polled instead.
        const QStringList refused = m_watcher.addPaths(toWatch);
        for (const QString &folder : refused)
            polled.insert(folder, Polled{since(folder), true});
        for (const QString &folder : std::as_const(toWatch)) {
            if (!refused.contains(folder) && journal::folderChangeTime(folder) != since(folder))
                note(folder); // changed before the system's watch began
        }
    }
    m_polled = polled;
    tickWhilePolling();
}

void SourceWatcher::tickWhilePolling()
{
    if (m_polled.isEmpty())
        m_ticker->stop();
    else if (!m_ticker->isActive())
        m_ticker->start();
}

// The system's watch of a folder ends with the folder: one removed is looked
// at every few seconds until it is there again, and one already made again
// under its name is watched anew, so that results written there are seen
// even when its reading finds nothing changed.
void SourceWatcher::notified(const QString &folder)
{
    if (!m_watcher.directories().contains(folder)) {
        if (!QFileInfo(folder).isDir() || !m_watcher.addPath(folder))
            m_polled.insert(folder, Polled{journal::folderChangeTime(folder), true});
        tickWhilePolling();
    }
    note(folder);
}

void SourceWatcher::poll()
{
    for (auto it = m_polled.begin(); it != m_polled.end(); ++it) {
        const std::int64_t now = journal::folderChangeTime(it.key());
        if (now != it->changedAt || !it->settled) {
            it->settled = now == it->changedAt;
            it->changedAt = now;
            note(it.key());
        }
    }
}

// Changes that arrive together are told once, after the events waiting now.
void SourceWatcher::note(const QString &folder)
{
    m_pending.insert(folder);
    if (m_flushQueued)
        return;
    m_flushQueued = true;
    QMetaObject::invokeMethod(this, &SourceWatcher::flush, Qt::QueuedConnection);
}

void SourceWatcher::flush()
{
    m_flushQueued = false;
    QStringList folders(m_pending.cbegin(), m_pending.cend());
    m_pending.clear();
    folders.sort();
    if (!folders.isEmpty())
        emit changed(folders);
}
