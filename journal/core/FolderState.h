#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace journal {

// How each folder looks now, not looking into its subfolders: a digest of
// every entry's name, size and time of change. Costs a look at every file, so
// it is taken only when asked for, never on a timer.
QHash<QString, QByteArray> folderSignatures(const QStringList &folders);

// The folder's own time of change, in nanoseconds; it moves when an entry is
// added, removed or renamed. -1 when the folder cannot be looked at.
std::int64_t folderChangeTime(const QString &folder);

// The folder lies on a network share or another file system whose changes the
// system's change notification does not report (SMB, NFS, FUSE clients…).
bool notificationMissesChanges(const QString &folder);

} // namespace journal
