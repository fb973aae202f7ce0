#pragma once

#include "Journal.h"
#include "TextReports.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace journal {

// Where the runner that writes into the results folder `resultFolder` puts
// its text reports: the folder Otchety beside it, or the folder that holds it
// (the program folder) when there is no Otchety.
QString reportFolderOf(const QString &resultFolder);

// A text report's file name as the runner gives it: "Rezult_….txt".
bool isReportFileName(const char *name);

// The text reports beside the results folders, kept so that a folder that
// changed is read again for its new files alone. Of each file only its first
// few kilobytes are read (a report is shorter); a folder that cannot be read
// is named, and costs the journal only the accounts it would have shown.
class ReportFolders {
public:
    // Lists the report folders of the results folders anew; the files are
    // read by read(). A folder that is there but cannot be read is added to
    // unreadable.
    void list(const QStringList &resultFolders, QList<SkippedFile> &unreadable);
    // Files listed and not read yet.
    int toRead() const;
    // Reads them, by several threads; progress is told how many are done,
    // and stops the reading by returning false.
    bool read(const std::function<bool(int done)> &progress = {});

    // Of the folders named, those that are report folders, or hold one (an
    // Otchety made or removed), are listed again and their new files read.
    // True when a report came or went, or a folder's readability changed.
    bool readAgain(const QStringList &changed, QList<SkippedFile> &unreadable);

    QStringList folders() const { return m_folders.keys(); }
    // Each folder's time of change as its last listing began; -1 when it could not be listed.
    QHash<QString, std::int64_t> listedAt() const;
    // The report folders that are program folders (there was no Otchety).
    QStringList programFolders() const;
    QList<TextReport> reports() const;

private:
    // A school's hundred thousand reports are held in a few big blocks, each
    // given back to the system whole when freed: kept as many small ones,
    // they would stay resident beside the results read after them.
    struct Entry {
        std::uint64_t name = 0; // a hash of the file's name, which is all that is kept of it
        quint64 inode = 0;
        bool isReport = false;
        TextReport report;
    };
    struct Pending {
        int folder;         // in m_pendingFolders
        std::uint64_t name;
        quint64 inode;
        qsizetype raw;      // where its name, as the folder gives it, begins in m_rawNames
    };
    struct Folder {
        std::vector<Entry> entries; // by name
        std::int64_t listedAt = -1;
    };

    // Lists one folder; `whole` forgets what was read of it. True when a
    // file came or went.
    bool listFolder(const QString &folder, bool whole, QList<SkippedFile> &unreadable);

    QMap<QString, QString> m_ofResults; // results folder → its report folder
    QMap<QString, Folder> m_folders;    // by folder
    std::vector<Pending> m_pending;     // files listed, to be read
    QStringList m_pendingFolders;
    QByteArray m_rawNames;              // their names, each ended by a zero
};

} // namespace journal
