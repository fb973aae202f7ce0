#pragma once

#include "Journal.h"

#include <QStringList>

#include <cstdint>

namespace journal {

// Every file beneath the folders, each once, by absolute path in order.
// Folders that are not there are added to missing.
QStringList filesBeneath(const QStringList &folders, QStringList *missing = nullptr);

// An attempt still in progress: the runner keeps its checkpoint under this
// name in the results folder. It is neither a result nor a stray file, so the
// journal's reading of results leaves it out altogether.
bool isAttemptInProgress(const QString &fileName);

// The hidden temporary file a results file is written to before it takes its
// name (".lab-" and six characters). One left behind may hold a whole record.
bool isUnfinishedWrite(const QString &fileName);

// What one results folder holds, not looking into its subfolders.
struct ResultFolderListing {
    QString folder;             // clean and absolute
    QStringList files;          // names of plain files (or links to them) to read as results
    QStringList unfinished;     // names of hidden temporary files left by an unfinished write
    QList<quint64> fileInodes;       // the entry's inode as the folder gives it, beside each of files
    QList<quint64> unfinishedInodes; // and beside each of unfinished
    QList<SkippedFile> others;  // entries no result can be in: hidden files, pipes, dangling links… (by path)
    QStringList subfolders;     // absolute paths, to be listed in their turn
    std::uint64_t digest = 0;   // of every entry's name, inode and type, checkpoints left out
    std::int64_t changedAt = -1; // the folder's time of change as its listing began
};

// Lists one folder; false when it cannot be opened (then nothing is listed,
// and error holds the system's error number).
bool listResultFolder(const QString &folder, ResultFolderListing &listing, int *error = nullptr);

// Why a folder that is there cannot be read, in words for the teacher
// ("нет прав на чтение папки"), from the system's error number.
QString folderReadError(int error);

// The digest listResultFolder would give the folder now, from its entries
// alone, no text made: a listing of 100,000 names is compared in the time the
// system takes to tell them. Equal digests, equal listings, but for a link
// whose target came or went. 0 when the folder cannot be opened.
std::uint64_t resultFolderDigest(const QString &folder);

// The folders, each with every folder beneath it, in path order, each once.
// Folders that are not there are added to missing, folders that are there but
// cannot be read to unreadable, with the reason.
QList<ResultFolderListing> listResultTrees(const QStringList &folders, QStringList *missing = nullptr,
                                           QList<SkippedFile> *unreadable = nullptr);

} // namespace journal
