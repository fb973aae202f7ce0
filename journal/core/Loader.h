#pragma once

#include "FileList.h"
#include "Journal.h"
#include "ReportFolders.h"

#include <QHash>
#include <QMap>

#include <functional>

namespace journal {

// Called now and then with the files done and their total; returning false
// stops the reading, and the journal returned is then incomplete.
using Progress = std::function<bool(int done, int total)>;

// What one results folder gave, kept so that a folder that changed is read
// again alone, and then only the files new to it.
struct FolderResults {
    QStringList subfolders;
    QList<Attempt> attempts;      // in no particular order
    QList<SkippedFile> skipped;   // files read that hold no result
    QList<SkippedFile> others;    // entries of the listing no result can be in
    // Every name read (results files and unfinished writes), sorted, the
    // texts shared with the attempts' file names; and beside each the inode
    // it had, so that a name given to another file is read again.
    QStringList names;
    QList<quint64> inodes;
    std::uint64_t digest = 0; // of the listing the names are from; 0 when a later listing must be read whole

    // Hidden temporary files of writes cut short that hold no whole record:
    // a runner's leftovers, neither results nor files for the teacher to look at.
    QStringList leftovers;

    int filesLooked() const { return int(others.size() + names.size() - leftovers.size()); }
};

// Reads the tests and the results of the folders and matches them, and keeps
// what each folder gave. Nothing is ever written; a file that cannot be read
// is skipped with its reason. The files are read by several threads at once.
class JournalReader {
public:
    // Everything anew; false when the caller stopped it (no results are kept then).
    bool readAll(const Sources &sources, const Progress &progress = {});

    // Reads again only the folders given, as they are now (and any folder that
    // appeared beneath them); the other folders keep what was read. Of a
    // folder read before only the files new to it are read, the files gone
    // are forgotten, and the rest stay as they were read: a file written over
    // in place under the same name (the same inode) is not read again. A
    // folder of the tests changes what every result fits, so it reads
    // everything. True when the journal changed: a result, a skipped file, a
    // folder came or went; false when the folders' changes touch nothing the
    // journal shows (a checkpoint of an attempt in progress, a temporary file
    // that came and went between two readings). The temporary file of a write
    // going on (written within the last seconds) is left for a later reading.
    bool readAgain(const QStringList &changedFolders);

    // Every folder read, those beneath the folders named included, the
    // folders of the text reports, and the folders named that are not there
    // (yet), to be watched.
    QStringList folders() const;
    // Of them, the program folders where the text reports lie among the programs.
    QStringList foldersToPoll() const { return m_reports.programFolders(); }
    // Of the folders read, each one's time of change as its last listing
    // began: one that changed since was written to between that listing and
    // its watch, and is to be read again.
    QHash<QString, std::int64_t> listedAt() const;
    const Sources &sources() const { return m_sources; }

    // The journal of what was read; consume gives the folders' results away
    // instead of copying them (the reader is empty after it).
    Journal journal(bool consume = false);

private:
    bool readTests(const Progress &progress, int &done, int total, const QList<ResultFolderListing> &listings);
    bool readResults(const QList<ResultFolderListing> &listings, QList<FolderResults> &into, const Progress &progress,
                     int done, int total);
    bool takeListing(ResultFolderListing &&listing, QList<ResultFolderListing> &toRead);

    Sources m_sources;
    TestCatalog m_catalog;
    QList<SkippedFile> m_unusableTests;
    QStringList m_missingFolders;
    QList<SkippedFile> m_unreadableFolders;
    QStringList m_testDirectories;
    QMap<QString, FolderResults> m_folders; // by folder, clean and absolute
    QHash<QString, std::int64_t> m_listedAt; // of the folders of the tests and of the results
    ReportFolders m_reports;                // the text reports, for the accounts
};

// Reads the tests and the results of the folders and matches them, once.
Journal loadJournal(const Sources &sources, const Progress &progress = {});

// The order of the journal and its exports.
bool comesBefore(const Attempt &a, const Attempt &b);

} // namespace journal
