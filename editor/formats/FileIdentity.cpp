/*
 * Turns a path into a device and inode pair through stat, asked afresh at each call, for comparing
 * and hashing.
 */
#include "FileIdentity.h"

#include <QFile>
#include <QHashFunctions>

#include <sys/stat.h>

std::optional<FileIdentity> identityOf(const QString &path)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino};
}

bool sameFile(const QString &a, const QString &b)
{
    const std::optional<FileIdentity> first = identityOf(a);
    // Two missing files give two empty optionals, which compare equal, so first must hold a value.
    return first && first == identityOf(b);
}

size_t qHash(const FileIdentity &id, size_t seed) noexcept
{
    return qHashMulti(seed, quint64(id.device), quint64(id.inode));
}
