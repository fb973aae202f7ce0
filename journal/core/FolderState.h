#pragma once

#include "Journal.h"

#include <QByteArray>
#include <QStringList>

namespace journal {

// What the folders hold, to tell cheaply whether anything changed since they
// were read: every file's path, size and time of change, and the folders to watch.
struct FolderState {
    QByteArray signature;
    QStringList directories; // the folders read and every folder beneath them
};

FolderState folderState(const Sources &sources);

} // namespace journal
