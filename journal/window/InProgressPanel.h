#pragma once

#include "InProgress.h"

#include <QFileSystemWatcher>
#include <QFutureWatcher>
#include <QWidget>

class AtMostEvery;
class QLabel;
class QTableView;
class Ticker;
class InProgressModel;

// The attempts in progress in the results folders, apart from the journal:
// who, which test, how far, the time left, the computer and the state. It
// looks again when a folder changes and every few seconds, reading only the
// checkpoints that lie directly in the folders; a folder is listed only when
// it changed, otherwise only its checkpoints known are read again.
class InProgressPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int RefreshInterval = 3000; // ms
    // A folder the system tells changed is listed at once, but not twice
    // within this time: during a lesson a checkpoint is renewed several times
    // a second, and listing 100,000 results to find them costs more.
    static constexpr int ChangedFolderInterval = 1000; // ms

    explicit InProgressPanel(QWidget *parent = nullptr);
    ~InProgressPanel() override;

    void setFolders(const QStringList &resultFolders);
    // Reads the checkpoints again, off the window's thread.
    void refresh();

    const journal::InProgress &inProgress() const { return m_read; }
    Ticker *ticker() const { return m_ticker; }
    // How many times a folder was listed since the panel was made.
    int foldersListed() const { return m_listed; }

    // Tests: the moment the panel takes for now; an invalid one for the clock's.
    static void setNowForTests(const QDateTime &now);

    QTableView *TableInProgress;
    QLabel *LabelInProgress;

signals:
    void refreshed(); // a reading finished and is shown

private:
    void readFinished();
    void folderChanged(const QString &folder);

    QStringList m_folders;
    journal::InProgress m_read;
    journal::CheckpointFolders m_known; // what the last look found in each folder
    QSet<QString> m_relist;             // told changed since the last look began
    int m_listed = 0;
    InProgressModel *m_model;
    QFileSystemWatcher m_watcher;
    Ticker *m_ticker;
    QFutureWatcher<journal::CheckpointLook> m_reading;
    // From a look's start until its end is told: the future stops running
    // before that, and a look started in between would drop what it found.
    bool m_looking = false;
    bool m_again = false;
    AtMostEvery *m_changeLook; // a look for the folders the system told changed
};
