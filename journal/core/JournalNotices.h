#pragma once

#include "Journal.h"

#include <QString>

// What the journal's window says besides its table, in words that hold only
// what applies to the folders read.
namespace journal {

// "Папку /школа/Rezult прочитать нельзя: нет прав на чтение папки".
QString unreadableFolderText(const SkippedFile &folder);

// The folders that cannot be read, a few by name and the rest by their
// number; empty when every folder was read.
QString unreadableFoldersText(const QList<SkippedFile> &folders);

// What the window shows in place of a journal without attempts: why there
// is none (a results folder that cannot be read, files that are no results,
// or no result yet, and where the runner writes them) and how to add the
// folders of other computers.
QString emptyJournalText(const Journal &journal, const Sources &read);

// The line under the table when no row is chosen; empty when the journal
// has no attempt at all.
QString noRowChosenText(int attempts, int shown);

} // namespace journal
