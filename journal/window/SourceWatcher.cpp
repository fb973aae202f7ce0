#include "SourceWatcher.h"

#include "Ticker.h"

#include <QtConcurrent/QtConcurrentRun>

SourceWatcher::SourceWatcher(QObject *parent) : QObject(parent), m_ticker(new Ticker(RescanInterval, this))
{
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &SourceWatcher::changed);
    connect(m_ticker, &Ticker::timeout, this, &SourceWatcher::rescan);
    connect(&m_scan, &QFutureWatcher<journal::FolderState>::finished, this, &SourceWatcher::rescanFinished);
}

SourceWatcher::~SourceWatcher()
{
    m_scan.waitForFinished();
}

void SourceWatcher::setRead(const journal::Sources &sources, const journal::FolderState &state)
{
    m_sources = sources;
    m_signature = state.signature;
    const QStringList watched = m_watcher.directories();
    if (!watched.isEmpty())
        m_watcher.removePaths(watched);
    if (!state.directories.isEmpty())
        m_watcher.addPaths(state.directories);
    m_ticker->start();
}

void SourceWatcher::rescan()
{
    if (m_scan.isRunning())
        return;
    m_scan.setFuture(QtConcurrent::run(journal::folderState, m_sources));
}

void SourceWatcher::rescanFinished()
{
    const journal::FolderState state = m_scan.result();
    const bool differs = state.signature != m_signature;
    m_signature = state.signature; // one change is told once
    emit rescanned();
    if (differs)
        emit changed();
}
