#include "FolderState.h"

#include <QFile>

#include <algorithm>
#include <sys/stat.h>
#include <sys/vfs.h>

namespace journal {
namespace {

// File systems whose changes made elsewhere (by another computer, or behind a
// user-space client) never reach this computer's change notification.
constexpr std::uint32_t RemoteFileSystems[] = {
    0x6969,     // NFS
    0x517B,     // SMB
    0xFE534D42, // SMB2
    0xFF534D42, // CIFS
    0x65735546, // FUSE: smbnetfs, sshfs and other user-space clients
    0x73757245, // Coda
    0x5346414F, // AFS
    0x01021997, // 9P
    0x00C36400, // Ceph
    0x0BD00BD0, // Lustre
    0x47504653, // GPFS
    0xAAD7AAEA, // PanFS
};

} // namespace

namespace {
std::int64_t nanoseconds(const timespec &t)
{
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}
} // namespace

std::int64_t folderChangeTime(const QString &folder)
{
    struct stat info;
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0)
        return -1;
    return nanoseconds(info.st_mtim);
}

std::int64_t folderChangeTime(int fd)
{
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return -1;
    return nanoseconds(info.st_mtim);
}

bool notificationMissesChanges(const QString &folder)
{
    struct statfs info;
    if (::statfs(QFile::encodeName(folder).constData(), &info) != 0)
        return true; // not known: looking costs little, missing a result costs more
    const auto type = static_cast<std::uint32_t>(info.f_type);
    return std::find(std::begin(RemoteFileSystems), std::end(RemoteFileSystems), type) != std::end(RemoteFileSystems);
}

} // namespace journal
