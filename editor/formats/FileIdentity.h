#pragma once

#include <QString>

#include <optional>
#include <sys/types.h>

// Which file a path leads to, links followed: two paths name the same file
// when device and inode agree, whatever the names (a symbolic or a hard link).
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;

    bool operator==(const FileIdentity &) const = default;
};

// The identity of the existing file at path, none when there is no file.
std::optional<FileIdentity> identityOf(const QString &path);

// True when both paths lead to one existing file.
bool sameFile(const QString &a, const QString &b);

size_t qHash(const FileIdentity &id, size_t seed = 0) noexcept;
