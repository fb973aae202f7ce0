/*
 * Finds the text reports that belong to a set of results folders, reads them with several threads
 * and keeps what was parsed, so that a changed folder costs only its new files. Listing and
 * reading are separate steps: listFolder() matches directory entries against those kept and queues
 * the others in m_pending, m_pendingFolders and m_rawNames, and read() moves that queue into the
 * folders' entries. Entries are found again by binary search, so both steps leave them sorted by
 * name hash. list() starts from nothing and needs a read() after it; readAgain() does both.
 */
#include "ReportFolders.h"

#include "FileHead.h"
#include "FileList.h"
#include "FolderState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace journal {
namespace {

// A report of 80 answers and every line after them is some 5 KB.
constexpr qsizetype MostReportBytes = 16 * 1024;
constexpr std::size_t Chunk = 64;            // files a thread takes at a time
constexpr std::size_t FilesPerThread = 1024; // fewer files are read by one thread
constexpr unsigned MostThreads = 4;

// Folders are map keys and are compared as text, so a folder needs one spelling: "/a/./b/" and
// "/a/b" both give "/a/b". Links are not resolved.
QString cleanAbsolute(const QString &folder)
{
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

QString parentOf(const QString &folder)
{
    return QDir::cleanPath(folder + QStringLiteral("/.."));
}

bool isPlainFile(int dirFd, const dirent &entry)
{
    if (entry.d_type == DT_REG)
        return true;
    // Only a link, or an entry whose type the file system does not tell, costs a stat. It follows
    // links, so a link to a regular file counts and a dangling one does not.
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
        return false;
    struct stat info;
    return ::fstatat(dirFd, entry.d_name, &info, 0) == 0 && S_ISREG(info.st_mode);
}

} // namespace

QString reportFolderOf(const QString &resultFolder)
{
    const QString programFolder = parentOf(resultFolder);
    const QString otchety = programFolder + QStringLiteral("/Otchety");
    return QFileInfo(otchety).isDir() ? otchety : programFolder;
}

bool isReportFileName(const char *name)
{
    // The prefix and the ending take 7 + 4 = 11 characters, so at least one must stand between
    // them: "Rezult_.txt" is refused. The length is tested first because name + length - 4 would
    // point before a shorter name.
    const std::size_t length = std::strlen(name);
    return length > 11 && std::strncmp(name, "Rezult_", 7) == 0 && std::strcmp(name + length - 4, ".txt") == 0;
}

void ReportFolders::list(const QStringList &resultFolders, QList<SkippedFile> &unreadable)
{
    m_ofResults.clear();
    m_folders.clear();
    m_pending.clear();
    m_pendingFolders.clear();
    m_rawNames.clear();
    for (const QString &folder : resultFolders) {
        const QString clean = cleanAbsolute(folder);
        m_ofResults.insert(clean, reportFolderOf(clean));
    }
    // Several results folders may share one report folder; the set has it listed once, and its
    // reports counted once.
    const QStringList reportFolders = m_ofResults.values();
    for (const QString &folder : QSet<QString>(reportFolders.cbegin(), reportFolders.cend()))
        listFolder(folder, true, unreadable);
}

int ReportFolders::toRead() const
{
    return int(m_pending.size());
}

bool ReportFolders::listFolder(const QString &folder, bool whole, QList<SkippedFile> &unreadable)
{
    // Whatever was said of this folder before is dropped first, so a repeated failure does not
    // name it twice and a success clears it.
    unreadable.removeIf([&](const SkippedFile &f) { return f.path == folder; });
    Folder &f = m_folders[folder]; // kept while it cannot be read, to be watched
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) {
        // A path that is gone, or is no folder, simply has no reports; only other failures are
        // named.
        if (errno != ENOENT && errno != ENOTDIR)
            unreadable.append({folder, folderReadError(errno)});
        const bool had = !f.entries.empty();
        f.entries = {};
        f.listedAt = -1;
        return had;
    }
    // Taken before the names are read: a file added during the listing then cannot hide behind a
    // time noted after it.
    f.listedAt = folderChangeTime(::dirfd(dir));
    std::vector<Entry> kept;
    kept.reserve(whole ? 0 : f.entries.size());
    bool fresh = false;
    const int dirFd = ::dirfd(dir);
    const auto byName = [](const Entry &e, std::uint64_t name) { return e.name < name; };
    while (const dirent *entry = ::readdir(dir)) {
        if (!isReportFileName(entry->d_name) || !isPlainFile(dirFd, *entry))
            continue;
        const std::uint64_t name = qHash(QByteArrayView(entry->d_name), 0);
        const auto known = std::lower_bound(f.entries.begin(), f.entries.end(), name, byName);
        // The same name with another inode is a file put in the old one's place, so it is queued
        // and read again.
        if (!whole && known != f.entries.end() && known->name == name && known->inode == quint64(entry->d_ino)) {
            // Moving the entry out leaves its name hash as it was, so the binary search over
            // f.entries still works for the names that follow.
            kept.push_back(std::move(*known));
            continue;
        }
        if (m_pendingFolders.isEmpty() || m_pendingFolders.constLast() != folder)
            m_pendingFolders.append(folder);
        // The name is kept as an offset, not a pointer, since appending may move the buffer. The
        // offset is taken before the append, and the + 1 there copies the closing zero that
        // opening the file needs.
        m_pending.push_back({int(m_pendingFolders.size() - 1), name, quint64(entry->d_ino), m_rawNames.size()});
        m_rawNames.append(entry->d_name, qsizetype(std::strlen(entry->d_name)) + 1);
        fresh = true;
    }
    ::closedir(dir);
    // Kept entries are a subset of the old ones, so a smaller count means one was removed or
    // replaced. A whole listing keeps none and thus reports a change if there were any.
    const bool gone = kept.size() < f.entries.size();
    std::sort(kept.begin(), kept.end(), [](const Entry &x, const Entry &y) { return x.name < y.name; });
    f.entries = std::move(kept);
    return fresh || gone;
}

QHash<QString, std::int64_t> ReportFolders::listedAt() const
{
    QHash<QString, std::int64_t> times;
    for (auto it = m_folders.cbegin(); it != m_folders.cend(); ++it)
        times.insert(it.key(), it->listedAt);
    return times;
}

// Threads take chunks of the queue from a shared counter. Each index falls to one thread, so the
// slots of `found` need no lock, and the queue itself is only read until the threads are joined.
// When stopped, it returns false before anything is stored, and the queue stays as it was.
bool ReportFolders::read(const std::function<bool(int done)> &progress)
{
    const std::size_t count = m_pending.size();
    // Each folder is opened once, and each file by its name within it.
    std::vector<int> folderFds;
    for (const QString &folder : std::as_const(m_pendingFolders))
        folderFds.push_back(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::vector<std::optional<TextReport>> found(count);
    std::atomic<std::size_t> next{0};
    std::atomic<int> done{0};
    std::atomic<bool> stop{false};
    const auto work = [&](bool tells) {
        FileHead head;
        NameTexts accounts;
        while (!stop.load(std::memory_order_relaxed)) {
            const std::size_t first = next.fetch_add(Chunk);
            if (first >= count)
                break;
            const std::size_t last = std::min(count, first + Chunk);
            for (std::size_t i = first; i < last; ++i) {
                const int folderFd = folderFds[std::size_t(m_pending[i].folder)];
                if (folderFd < 0)
                    continue;
                readSmallFileAt(folderFd, m_rawNames.constData() + m_pending[i].raw, MostReportBytes, head);
                // A file that failed to read or is longer than the limit leaves its slot empty, as
                // does one in a folder that could not be opened.
                if (head.error.isEmpty() && head.size <= MostReportBytes)
                    found[i] = readTextReport(head.bytes, &accounts);
            }
            // fetch_add gives the count before this chunk, so the chunk is added again: with 100
            // files and one thread, progress hears 64, then 100.
            const int now = done.fetch_add(int(last - first)) + int(last - first);
            if (tells && progress && !progress(now))
                stop.store(true);
        }
    };
    const unsigned threads = std::clamp<unsigned>(std::thread::hardware_concurrency(), 1, MostThreads);
    // The calling thread works too, hence the - 1: 1000 files need no helper, 2500 need two where
    // at least three threads are allowed. hardware_concurrency() may return 0, which the clamp
    // turns into 1.
    const unsigned helpers = unsigned(std::min<std::size_t>(threads, 1 + count / FilesPerThread)) - 1;
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < helpers; ++t)
        pool.emplace_back(work, false);
    work(true); // this thread alone tells how far the reading is
    for (std::thread &t : pool)
        t.join();
    for (const int fd : folderFds) {
        if (fd >= 0)
            ::close(fd);
    }
    if (stop.load())
        return false;
    for (int folder = 0; folder < m_pendingFolders.size(); ++folder) {
        std::vector<Entry> &entries = m_folders[m_pendingFolders.at(folder)].entries;
        entries.reserve(entries.size() + std::size_t(std::count_if(m_pending.cbegin(), m_pending.cend(),
                                                                   [&](const Pending &p) { return p.folder == folder; })));
        // Files without a report get an entry as well, so that the next listing knows them by name
        // and inode and does not queue them again.
        for (std::size_t i = 0; i < count; ++i) {
            const Pending &p = m_pending[i];
            if (p.folder == folder)
                entries.push_back({p.name, p.inode, found[i].has_value(), found[i].value_or(TextReport{})});
        }
        std::sort(entries.begin(), entries.end(), [](const Entry &x, const Entry &y) { return x.name < y.name; });
    }
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<Pending>().swap(m_pending);
    m_pendingFolders.clear();
    m_rawNames = QByteArray();
    return true;
}

bool ReportFolders::readAgain(const QStringList &changed, QList<SkippedFile> &unreadable)
{
    QSet<QString> named, whole; // whole: a report folder new to the journal
    for (const QString &folder : changed)
        named.insert(cleanAbsolute(folder));
    // A report folder that changed, or the program folder above it, may have
    // gained or lost its Otchety.
    QSet<QString> toList;
    bool result = false;
    for (auto it = m_ofResults.begin(); it != m_ofResults.end(); ++it) {
        const QString now = it.value();
        // A results folder is looked at again only if its report folder or its program folder was
        // named. A change in the program folder alone, with Otchety still in use, leads to no
        // listing.
        if (!named.contains(now) && !named.contains(parentOf(it.key())))
            continue;
        const QString wanted = reportFolderOf(it.key());
        if (wanted != now) {
            it.value() = wanted;
            result = true; // another folder to watch
            whole.insert(wanted);
            toList.insert(wanted);
        } else if (named.contains(now)) {
            toList.insert(now);
        }
    }
    // Report folders that no results folder points to any more are dropped with their entries and
    // their error, after the loop above has settled the new targets.
    const QStringList inUse = m_ofResults.values();
    for (auto it = m_folders.begin(); it != m_folders.end();) {
        if (inUse.contains(it.key())) {
            ++it;
            continue;
        }
        const QString gone = it.key();
        result = result || !it->entries.empty();
        unreadable.removeIf([&](const SkippedFile &f) { return f.path == gone; });
        it = m_folders.erase(it);
    }
    // listFolder() stands on the left of ||, so it runs for each folder even when the result is
    // already true.
    for (const QString &folder : std::as_const(toList))
        result = listFolder(folder, whole.contains(folder) || !m_folders.contains(folder), unreadable) || result;
    // Without a progress function nothing can stop this reading, so the queue is empty afterwards.
    if (!m_pending.empty())
        read();
    return result;
}

QStringList ReportFolders::programFolders() const
{
    QStringList folders;
    for (auto it = m_ofResults.cbegin(); it != m_ofResults.cend(); ++it) {
        if (it.value() == parentOf(it.key()) && !folders.contains(it.value()))
            folders.append(it.value());
    }
    return folders;
}

// The order is by folder path and then by name hash, so it says nothing about when the reports
// were written.
QList<TextReport> ReportFolders::reports() const
{
    QList<TextReport> all;
    qsizetype count = 0;
    for (const Folder &f : m_folders)
        count += qsizetype(f.entries.size());
    all.reserve(count);
    for (const Folder &f : m_folders) {
        for (const Entry &e : f.entries) {
            if (e.isReport)
                all.append(e.report);
        }
    }
    return all;
}

} // namespace journal
