#pragma once

#include "FileList.h"
#include "Journal.h"

#include <QMap>

#include <functional>

namespace journal {

// Called now and then with the files done and their total; returning false
// stops the reading, and the journal returned is then incomplete.
using Progress = std::function<bool(int done, int total)>;

// What one results folder gave, kept so that a folder that changed is read
// again alone.
struct FolderResults {
    QStringList subfolders;
    QList<Attempt> attempts;
    QList<SkippedFile> skipped;
    int filesLooked = 0;
};

// Reads the tests and the results of the folders and matches them, and keeps
// what each folder gave. Nothing is ever written; a file that cannot be read
// is skipped with its reason. The files are read by several threads at once.
class JournalReader {
public:
    // Everything anew; false when the caller stopped it (no results are kept then).
    bool readAll(const Sources &sources, const Progress &progress = {});

    // Reads again only the folders given, as they are now (and any folder that
    // appeared beneath them); the other folders keep what was read. A folder
    // of the tests changes what every result fits, so it reads everything.
    void readAgain(const QStringList &changedFolders);

    // Every folder read, those beneath the folders named included, to be watched.
    QStringList folders() const;
    const Sources &sources() const { return m_sources; }

    // The journal of what was read; consume gives the folders' results away
    // instead of copying them (the reader is empty after it).
    Journal journal(bool consume = false);

private:
    bool readTests(const Progress &progress, int &done, int total, const QList<ResultFolderListing> &listings);
    bool readResults(const QList<ResultFolderListing> &listings, const Progress &progress, int done, int total);

    Sources m_sources;
    TestCatalog m_catalog;
    QList<SkippedFile> m_unusableTests;
    QStringList m_missingFolders;
    QStringList m_testDirectories;
    QMap<QString, FolderResults> m_folders; // by folder, clean and absolute
};

// Reads the tests and the results of the folders and matches them, once.
Journal loadJournal(const Sources &sources, const Progress &progress = {});

// The order of the journal and its exports.
bool comesBefore(const Attempt &a, const Attempt &b);

} // namespace journal
