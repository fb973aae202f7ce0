#pragma once

#include <QString>

#include <cstdint>

namespace journal {

// The folder's own time of change, in nanoseconds; it moves when an entry is
// added, removed or renamed. -1 when the folder cannot be looked at.
std::int64_t folderChangeTime(const QString &folder);
// The same of a folder open as fd; -1 when it cannot be looked at.
std::int64_t folderChangeTime(int fd);

// The folder lies on a network share or another file system whose changes the
// system's change notification does not report (SMB, NFS, FUSE clients…).
bool notificationMissesChanges(const QString &folder);

} // namespace journal
