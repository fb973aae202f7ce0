#pragma once

#include "FolderState.h"
#include "Journal.h"

#include <QFileSystemWatcher>
#include <QFutureWatcher>
#include <QObject>

class Ticker;

// Tells when the folders read have changed: at once where the system reports
// it, and by looking again every few seconds where it does not (a network
// folder, a file written in place).
class SourceWatcher : public QObject {
    Q_OBJECT
public:
    static constexpr int RescanInterval = 3000; // ms

    explicit SourceWatcher(QObject *parent = nullptr);
    ~SourceWatcher() override;

    // What was just read: the folders to watch and how they looked.
    void setRead(const journal::Sources &sources, const journal::FolderState &state);
    Ticker *ticker() const { return m_ticker; }

    // Looks at the folders again, off the window's thread.
    void rescan();

signals:
    void changed();
    void rescanned(); // a look finished, changed or not

private:
    void rescanFinished();

    QFileSystemWatcher m_watcher;
    Ticker *m_ticker;
    journal::Sources m_sources;
    QByteArray m_signature;
    QFutureWatcher<journal::FolderState> m_scan;
};
