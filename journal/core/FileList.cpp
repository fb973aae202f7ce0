/*
 * Sorts the entries of results folders by kind, judging by name and type without opening any file.
 * listResultTrees keeps a stack of folders still to visit: listResultFolder lists one, and the
 * subfolders it finds go back on the stack. filesBeneath flattens those listings into paths.
 * resultFolderDigest recomputes the digest of a listing without building one, so it has to leave
 * out the same entries and mix the rest the same way; a change to one of the two belongs in the
 * other.
 */
#include "FileList.h"

#include "FolderState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QSet>

#include <algorithm>
#include <vector>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace journal {

QStringList filesBeneath(const QStringList &folders, QStringList *missing)
{
    QStringList files;
    for (const ResultFolderListing &l : listResultTrees(folders, missing)) {
        for (const QString &name : l.files)
            files.append(l.folder + QLatin1Char('/') + name);
    }
    // The listings come in folder order, which is not path order: "/r" gives "/r/b" before "/r/a"
    // gives "/r/a/x", yet "/r/a/x" sorts first.
    std::sort(files.begin(), files.end());
    return files;
}

bool isAttemptInProgress(const QString &fileName)
{
    return fileName.endsWith(QStringLiteral(".chk"), Qt::CaseInsensitive);
}

bool isUnfinishedWrite(const QString &fileName)
{
    // 11 is the five characters of ".lab-" and six more. Unlike the checkpoint's extension, the
    // prefix is matched in its exact case.
    return fileName.size() == 11 && fileName.startsWith(QStringLiteral(".lab-"));
}

namespace {

// Why an entry that is no plain file and no folder cannot hold a result.
QString kindReason(unsigned char type)
{
    switch (type) {
    case DT_FIFO: return QStringLiteral("именованный канал, а не файл");
    case DT_SOCK: return QStringLiteral("сокет, а не файл");
    case DT_CHR:
    case DT_BLK: return QStringLiteral("устройство, а не файл");
    default: return QStringLiteral("не обычный файл");
    }
}

// Puts a mode from stat into the terms of d_type, so that listResultFolder has one set of branches
// whichever way it learnt the type.
unsigned char typeOf(const struct stat &info)
{
    if (S_ISREG(info.st_mode))
        return DT_REG;
    if (S_ISDIR(info.st_mode))
        return DT_DIR;
    if (S_ISLNK(info.st_mode))
        return DT_LNK;
    if (S_ISFIFO(info.st_mode))
        return DT_FIFO;
    if (S_ISSOCK(info.st_mode))
        return DT_SOCK;
    if (S_ISCHR(info.st_mode))
        return DT_CHR;
    if (S_ISBLK(info.st_mode))
        return DT_BLK;
    return DT_UNKNOWN;
}

// An attempt in progress, told by its name's last bytes (".chk" in any case).
bool isCheckpointEntry(const char *raw)
{
    const std::size_t length = std::strlen(raw);
    // The length is tested first, as a name of fewer than four bytes would put the pointer before
    // its start.
    return length >= 4 && qstrnicmp(raw + length - 4, ".chk", 4) == 0;
}

// One entry's part of a listing's digest: its name, inode and type mixed.
std::uint64_t entryDigest(const dirent &entry)
{
    // The fixed seed makes a name hash alike in both functions that compute digests.
    std::uint64_t h = qHash(QByteArrayView(entry.d_name), 0);
    h ^= (std::uint64_t(entry.d_ino) + 0x9E3779B97F4A7C15ull) * 0xBF58476D1CE4E5B9ull;
    h ^= std::uint64_t(entry.d_type) << 56;
    // The digests are added up, so each must first blend its parts: with plain sums of name and
    // inode, two names that swapped inodes would leave the total as it was.
    h ^= h >> 31;
    h *= 0x94D049BB133111EBull;
    h ^= h >> 29;
    return h;
}

// Sorts the names, each inode staying beside its name.
void sortWithInodes(QStringList &names, QList<quint64> &inodes)
{
    if (std::is_sorted(names.cbegin(), names.cend()))
        return;
    // Sorts positions rather than names, then applies them to both lists: names b, a with inodes
    // 7, 9 give the order 1, 0, hence a, b with 9, 7.
    std::vector<qsizetype> order(names.size());
    for (qsizetype i = 0; i < names.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return names.at(a) < names.at(b); });
    QStringList sortedNames;
    QList<quint64> sortedInodes;
    sortedNames.reserve(names.size());
    sortedInodes.reserve(names.size());
    for (const qsizetype i : order) {
        // Moving out of names is possible only now: the sort's comparisons are over, and each
        // position occurs once in the order.
        sortedNames.append(std::move(names[i]));
        sortedInodes.append(inodes.at(i));
    }
    names = std::move(sortedNames);
    inodes = std::move(sortedInodes);
}

} // namespace

QString folderReadError(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return QStringLiteral("нет прав на чтение папки");
    case EIO:
        return QStringLiteral("ошибка ввода-вывода при чтении папки");
    default:
        return QStringLiteral("папка не читается (ошибка %1)").arg(error);
    }
}

bool listResultFolder(const QString &folder, ResultFolderListing &listing, int *error)
{
    // The caller may pass a used listing; after a failure it holds the folder's path and nothing
    // of the earlier contents.
    listing = ResultFolderListing{};
    listing.folder = folder;
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) {
        if (error)
            *error = errno;
        return false;
    }
    const int dirFd = ::dirfd(dir);
    // Taken before the first entry is read: a change made during the listing then leaves the
    // folder with a later time than the one kept here, and a comparison can show it.
    listing.changedAt = folderChangeTime(dirFd);
    while (const dirent *entry = ::readdir(dir)) {
        const char *raw = entry->d_name;
        // The folder itself and its parent; followed as subfolders, they would lead the walk out
        // of the tree.
        if (raw[0] == '.' && (raw[1] == 0 || (raw[1] == '.' && raw[2] == 0)))
            continue;
        // Left out ahead of the digest, so that a checkpoint coming, going or being replaced does
        // not make the folder look changed.
        if (isCheckpointEntry(raw))
            continue;
        // Addition makes the total independent of the order in which the system tells the entries.
        // The type goes in as the folder gives it, before links are resolved, because
        // resultFolderDigest makes no stat call and must reach the same number.
        listing.digest += entryDigest(*entry);
        const QString name = QFile::decodeName(raw);
        const auto path = [&] { return folder + QLatin1Char('/') + name; }; // wanted for few entries
        unsigned char type = entry->d_type;
        struct stat info;
        if (type == DT_UNKNOWN) // some file systems do not tell
            type = ::fstatat(dirFd, raw, &info, AT_SYMLINK_NOFOLLOW) == 0 ? typeOf(info) : (unsigned char)DT_UNKNOWN;
        // The call above does not follow links, so an entry of untold type can still arrive here
        // as one. This second look follows the link, and one to a plain file then passes for that
        // file under the link's own name.
        if (type == DT_LNK) {
            if (::fstatat(dirFd, raw, &info, 0) != 0) {
                listing.others.append({path(), errno == ENOENT ? QStringLiteral("ссылка ведёт на файл, которого нет")
                                                             : QStringLiteral("ссылка не открывается")});
                continue;
            }
            type = typeOf(info);
            if (type == DT_DIR) { // followed, a link could lead round in a circle
                listing.others.append({path(), QStringLiteral("ссылка на папку: папка не читается")});
                continue;
            }
        }
        const bool hidden = raw[0] == '.';
        // Must come before the general branch for hidden files, which would report the leftover as
        // a stray and lose the record it may hold.
        if (type == DT_REG && hidden && isUnfinishedWrite(name)) {
            listing.unfinished.append(name);
            listing.unfinishedInodes.append(quint64(entry->d_ino));
        } else if (type == DT_REG && hidden) {
            listing.others.append({path(), QStringLiteral("скрытый файл: не читается")});
        } else if (type == DT_REG) {
            listing.files.append(name);
            listing.fileInodes.append(quint64(entry->d_ino));
        }
        else if (type == DT_DIR && hidden)
            listing.others.append({path(), QStringLiteral("скрытая папка: не читается")});
        else if (type == DT_DIR)
            listing.subfolders.append(path());
        else
            listing.others.append({path(), kindReason(type)});
    }
    ::closedir(dir);
    listing.digest += 1; // 0 is no listing's
    // The inodes were appended in step with the names and must be moved with them.
    sortWithInodes(listing.files, listing.fileInodes);
    sortWithInodes(listing.unfinished, listing.unfinishedInodes);
    std::sort(listing.subfolders.begin(), listing.subfolders.end());
    // In a steady order, so that two listings of the same folder compare equal.
    std::sort(listing.others.begin(), listing.others.end(),
              [](const SkippedFile &a, const SkippedFile &b) { return a.path < b.path; });
    return true;
}

std::uint64_t resultFolderDigest(const QString &folder)
{
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return 0;
    // Starts from the 1 that listResultFolder adds at its end: an empty folder gives 1 in both,
    // and 0 remains for one that cannot be opened.
    std::uint64_t digest = 1;
    while (const dirent *entry = ::readdir(dir)) {
        const char *raw = entry->d_name;
        if ((raw[0] == '.' && (raw[1] == 0 || (raw[1] == '.' && raw[2] == 0))) || isCheckpointEntry(raw))
            continue;
        digest += entryDigest(*entry);
    }
    ::closedir(dir);
    return digest;
}

QList<ResultFolderListing> listResultTrees(const QStringList &folders, QStringList *missing,
                                           QList<SkippedFile> *unreadable)
{
    QList<ResultFolderListing> listings;
    QStringList pending;
    for (const QString &folder : folders) {
        const QFileInfo info(folder);
        // A single spelling for each path, so that "/r/a/../b" and "/r/b" meet as one entry in
        // seen. Links within the path are not resolved.
        const QString root = QDir::cleanPath(info.absoluteFilePath());
        if (!info.isDir()) {
            if (missing)
                missing->append(root);
            continue;
        }
        pending.append(root);
    }
    QSet<QString> seen;
    while (!pending.isEmpty()) {
        const QString folder = pending.takeLast();
        if (seen.contains(folder))
            continue; // a folder named twice, or with its subfolder
        // Marked before it is listed, so a folder that cannot be read is also tried, and told of,
        // just once.
        seen.insert(folder);
        ResultFolderListing listing;
        int error = 0;
        if (!listResultFolder(folder, listing, &error)) {
            // A folder gone since its parent was listed is no folder to tell of.
            if (unreadable && error != ENOENT && error != ENOTDIR)
                unreadable->append({folder, folderReadError(error)});
            continue;
        }
        pending.append(listing.subfolders);
        listings.append(std::move(listing));
    }
    // The stack visits the last folder found first; the sort gives an order that does not depend
    // on that.
    std::sort(listings.begin(), listings.end(),
              [](const ResultFolderListing &a, const ResultFolderListing &b) { return a.folder < b.folder; });
    return listings;
}

} // namespace journal
