#include "RecordFile.h"

#include "FileNames.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSysInfo>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <optional>
#include <utility>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FileError::FileError(Cause cause, int systemError, const QString &path)
    : std::runtime_error("file error"), m_cause(cause), m_systemError(systemError), m_path(path)
{
}

QString FileError::message() const
{
    switch (m_cause) {
    case Cause::FileNotFound:
        return QStringLiteral("File not found");
    case Cause::InvalidFilename:
        return QStringLiteral("Invalid filename");
    case Cause::AccessDenied:
        return QStringLiteral("File access denied");
    case Cause::ReadBeyondEnd:
        return QStringLiteral("Read beyond end of file");
    case Cause::FolderNotWritable:
        return QStringLiteral("Файл «%1» не сохранён: в папке «%2» нельзя создавать файлы, "
                              "а без временного файла запись небезопасна. Прежний файл остался "
                              "без изменений. Сохраните тест в другую папку или попросите "
                              "разрешить запись в эту папку")
            .arg(QFileInfo(m_path).fileName(), QDir::toNativeSeparators(
                                                   QFileInfo(m_path).absolutePath()));
    case Cause::OwnedByAnother:
        return QStringLiteral("Файл «%1» не сохранён: в папке «%2» файл может заменить только тот, "
                              "кто его создал, а этот файл создан другим пользователем. Прежний файл "
                              "остался без изменений. Сохраните тест под другим именем")
            .arg(QFileInfo(m_path).fileName(), QDir::toNativeSeparators(
                                                   QFileInfo(m_path).absolutePath()));
    case Cause::Other:
        break;
    }
    return QStringLiteral("I/O error %1").arg(m_systemError);
}

FileError FileError::fromErrno(int systemError, const QString &path)
{
    switch (systemError) {
    case ENOENT:
        // A missing file in an existing folder is "not found"; a missing folder
        // on the way makes the name itself invalid.
        return FileError(QFileInfo(path).absoluteDir().exists() ? Cause::FileNotFound
                                                                 : Cause::InvalidFilename,
                         systemError, path);
    case ENOTDIR:
    case ENAMETOOLONG:
        return FileError(Cause::InvalidFilename, systemError, path);
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return FileError(Cause::AccessDenied, systemError, path);
    default:
        return FileError(Cause::Other, systemError, path);
    }
}

namespace {

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// A file descriptor closed on every path; close() reports what the last
// flush to a network folder may only say there.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    Fd(Fd &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

    int get() const { return m_fd; }
    int close()
    {
        const int fd = std::exchange(m_fd, -1);
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

// A regular file opened for reading; anything else refused at once.
Fd openRegular(const QString &path, Links links)
{
    // Non-blocking, so that a named pipe does not hold the program at the open.
    Fd file(::open(native(path).constData(),
                   O_RDONLY | O_NONBLOCK | O_CLOEXEC | (links == Links::Refuse ? O_NOFOLLOW : 0)));
    if (file.get() < 0)
        throw FileError::fromErrno(errno, path);
    struct stat st {};
    if (::fstat(file.get(), &st) != 0)
        throw FileError::fromErrno(errno, path);
    if (S_ISDIR(st.st_mode))
        throw FileError::fromErrno(EISDIR, path);
    if (!S_ISREG(st.st_mode))
        throw FileError::fromErrno(EINVAL, path);
    return file;
}

// Reads up to size bytes; returns how many the file had.
std::size_t readUpTo(int fd, const QString &path, char *out, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, out + done, size - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw FileError::fromErrno(errno, path);
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

void readWhole(const QString &path, void *record, std::size_t size, Links links)
{
    const Fd file = openRegular(path, links);
    if (readUpTo(file.get(), path, static_cast<char *>(record), size) < size)
        throw FileError(FileError::Cause::ReadBeyondEnd, 0, path);
}

// Makes the folder's new entry as durable as the file's bytes. A file system
// that cannot sync a folder says so with EINVAL; that is no failure.
void syncFolder(const QString &folder, const QString &path)
{
    Fd dir(::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0)
        return;
    if (::fsync(dir.get()) != 0 && errno != EINVAL && errno != ENOTSUP && errno != ENOSYS)
        throw FileError::fromErrno(errno, path);
}

bool atomicNamingOff = false;
void (*stepHook)(WriteStep) = nullptr;

void reachStep(WriteStep step)
{
    if (stepHook)
        stepHook(step);
}

// Small Latin letters and digits drawn at random.
QString randomLetters(int count)
{
    static const char letters[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    QString random;
    for (int i = 0; i < count; ++i)
        random += QLatin1Char(letters[QRandomGenerator::system()->bounded(36)]);
    return random;
}

// The bytes in a temporary file beside the target, on disk and closed; the
// file is removed again unless it was given its name.
class TempFile {
public:
    // A new file is created as an open() with 0666 would create it, so it gets
    // what the folder gives new files: the umask, or the folder's default ACL
    // (a default ACL that keeps a test from students holds for a new test
    // too). A file replacing another starts private and takes the old
    // file's mode in finish().
    TempFile(const QString &target, bool replacing, mode_t createMode = 0666)
        : m_target(target), m_folder(QFileInfo(target).absolutePath()),
          m_file(create(createMode))
    {
        if (m_file.get() < 0) {
            const int err = errno;
            if (replacing && QFileInfo::exists(target) && (err == EACCES || err == EPERM))
                throw FileError(FileError::Cause::FolderNotWritable, err, target);
            throw FileError::fromErrno(err, target);
        }
    }

    // Closed before it is removed: an SMB server refuses to remove an open file.
    ~TempFile()
    {
        if (m_file.get() >= 0)
            m_file.close();
        if (!given()) {
            reachStep(WriteStep::Removing);
            ::unlink(m_path.constData());
        }
    }

    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;

    const QByteArray &path() const { return m_path; }
    const QString &folder() const { return m_folder; }

    // Every byte written, synced and closed, or a FileError naming the target.
    void write(QByteArrayView bytes)
    {
        append(bytes);
        finish();
    }

    // Every byte written, or a FileError naming the target.
    void append(QByteArrayView bytes)
    {
        const char *data = bytes.data();
        qsizetype left = bytes.size();
        while (left > 0) {
            const ssize_t n = ::write(m_file.get(), data, static_cast<std::size_t>(left));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                fail(n < 0 ? errno : ENOSPC);
            data += n;
            left -= n;
        }
    }

    // What was appended synced and closed, or a FileError naming the target;
    // with a mode, the file takes it first.
    void finish(std::optional<mode_t> mode = std::nullopt)
    {
        if ((mode && ::fchmod(m_file.get(), *mode) != 0) || ::fsync(m_file.get()) != 0)
            fail(errno);
        if (const int err = m_file.close())
            fail(err);
    }

    // The temporary file has become the target or is gone: nothing to remove.
    void give() { m_given = true; }
    bool given() const { return m_given; }

    [[noreturn]] void fail(int err) const { throw FileError::fromErrno(err, m_target); }

private:
    // ".lab-" and six random small letters or digits, a name no other file has;
    // -1 with errno set when the folder refuses it.
    int create(mode_t mode)
    {
        constexpr int Tries = 100;
        for (int i = 0; i < Tries; ++i) {
            m_path = native(m_folder + QStringLiteral("/.lab-") + randomLetters(6));
            const int fd = ::open(m_path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (fd >= 0 || errno != EEXIST)
                return fd;
        }
        errno = EEXIST;
        return -1;
    }

    QString m_target;
    QString m_folder;
    QByteArray m_path;
    Fd m_file;
    bool m_given = false;
};

void checkFolder(const QString &path)
{
    const QFileInfo info(path);
    if (info.fileName().isEmpty() || !info.absoluteDir().exists())
        throw FileError(FileError::Cause::InvalidFilename, ENOENT, path);
}

// "Иванов_13-05-07.tst" as "Иванов_13-05-07_2.tst" for n = 2.
QString numbered(const QString &path, int n)
{
    if (n == 1)
        return path;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const qsizetype at = dot > slash + 1 ? dot : path.size();
    return path.left(at) + QLatin1Char('_') + QString::number(n) + path.mid(at);
}

enum class Placed { Yes, NameTaken, NoAtomicWay };

// Gives the temporary file the name without replacing a file of that name:
// a hard link does it on most file systems, a no-replace rename on those
// without links. Where neither works the caller picks a name of its own.
Placed placeWithoutReplacing(TempFile &temp, const QString &name)
{
    if (atomicNamingOff)
        return Placed::NoAtomicWay;
    const QByteArray target = native(name);
    reachStep(WriteStep::Naming);
    if (::link(temp.path().constData(), target.constData()) == 0) {
        temp.give();
        reachStep(WriteStep::Named);
        ::unlink(temp.path().constData());
        return Placed::Yes;
    }
    int err = errno;
    if (err == EEXIST)
        return Placed::NameTaken;
    if (err != EPERM && err != EOPNOTSUPP && err != ENOSYS && err != EMLINK)
        temp.fail(err);

    if (::renameat2(AT_FDCWD, temp.path().constData(), AT_FDCWD, target.constData(),
                    RENAME_NOREPLACE)
        == 0) {
        temp.give();
        reachStep(WriteStep::Named);
        return Placed::Yes;
    }
    err = errno;
    if (err == EEXIST)
        return Placed::NameTaken;
    if (err != EINVAL && err != ENOSYS && err != EOPNOTSUPP)
        temp.fail(err);
    return Placed::NoAtomicWay;
}

// "_<computer>-<random>" before the extension. On a folder that cannot take a
// name atomically (SMB shares through FUSE clients, where even an exclusive
// create may overwrite at the server) only a name that no other computer can
// produce is safe to rename onto. To fit, the computer's name is cut first,
// then the usual name.
QString ownName(const QString &path)
{
    static const QString host = safeFileNamePart(QSysInfo::machineHostName()).left(15);
    const QString random = randomLetters(6);

    const QFileInfo info(path);
    const QString file = info.fileName();
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    const qsizetype at = dot > 0 ? dot : file.size();
    QString stem = file.left(at);
    QString computer = host;
    const auto name = [&] {
        return stem + QLatin1Char('_') + computer + QLatin1Char('-') + random + file.mid(at);
    };
    const auto tooLong = [&] { return QFile::encodeName(name()).size() > MaxFileNameBytes; };
    while (!computer.isEmpty() && tooLong())
        computer.chop(1);
    while (stem.size() > 1 && tooLong())
        stem.chop(1);
    return info.path() + QLatin1Char('/') + name();
}

// Renames onto a name only this writer can have made (or one nobody holds):
// looked at first, so that even a repeated random part replaces nothing.
bool renameIfFree(TempFile &temp, const QString &name)
{
    const QByteArray target = native(name);
    struct stat st {};
    if (::lstat(target.constData(), &st) == 0)
        return false;
    if (errno != ENOENT)
        temp.fail(errno);
    reachStep(WriteStep::Naming);
    if (::rename(temp.path().constData(), target.constData()) != 0)
        temp.fail(errno);
    temp.give();
    reachStep(WriteStep::Named);
    return true;
}

QString placeUnderOwnName(TempFile &temp, const QString &path)
{
    constexpr int Tries = 20;
    for (int i = 0; i < Tries; ++i) {
        if (const QString name = ownName(path); renameIfFree(temp, name))
            return name;
    }
    temp.fail(EEXIST);
}

// A folder with the sticky bit lets only the file's owner, the folder's owner
// or root replace a file, whatever the file's own mode says.
bool stickyFolderRefuses(const QString &path)
{
    struct stat file {};
    struct stat folder {};
    if (::stat(native(path).constData(), &file) != 0
        || ::stat(native(QFileInfo(path).absolutePath()).constData(), &folder) != 0)
        return false;
    const uid_t me = ::geteuid();
    return (folder.st_mode & S_ISVTX) && me != 0 && file.st_uid != me && folder.st_uid != me;
}

void checkReplaceable(const QString &path)
{
    // The file is replaced by a rename; a read-only file or a folder in its
    // place must refuse that as an in-place write would, also for root.
    const QFileInfo info(path);
    if (!info.exists())
        return;
    if (!info.isDir() && stickyFolderRefuses(path))
        throw FileError(FileError::Cause::OwnedByAnother, EPERM, path);
    constexpr auto anyWrite =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    if (info.isDir() || !(info.permissions() & anyWrite) || !info.isWritable())
        throw FileError(FileError::Cause::AccessDenied, EACCES, path);
}

} // namespace

void RecordFileTesting::setAtomicNaming(bool available)
{
    atomicNamingOff = !available;
}

void RecordFileTesting::setStepHook(void (*hook)(WriteStep))
{
    stepHook = hook;
}

QByteArray readSmallFile(const QString &path, qsizetype most, Links links)
{
    const Fd file = openRegular(path, links);
    QByteArray bytes(most, Qt::Uninitialized);
    bytes.truncate(qsizetype(readUpTo(file.get(), path, bytes.data(), std::size_t(most))));
    return bytes;
}

void readTest(const QString &path, TTest &test, Links links)
{
    TTest buffer = zeroRecord<TTest>();
    readWhole(path, &buffer, sizeof buffer, links);
    test = buffer;
}

namespace {

// Where a save through `chosen` lands. A test reached through a symbolic link
// is changed where it lies, and the link stays: the file it points to is the
// one everybody else opens. A link to a file not there (yet) leads to where
// that file is to be: the link is never replaced by a file of its own.
QString savedPlace(const QString &chosen)
{
    QString path = chosen;
    constexpr int MostLinks = 40; // as the system follows
    for (int followed = 0; QFileInfo(path).isSymLink(); ++followed) {
        if (followed == MostLinks)
            throw FileError::fromErrno(ELOOP, chosen);
        path = QFileInfo(path).symLinkTarget();
    }
    const QString canonical = QFileInfo(path).canonicalFilePath(); // links among the folders too
    return canonical.isEmpty() ? path : canonical;
}

} // namespace

void replaceFile(const QString &chosen, const QByteArray &bytes)
{
    replaceFileWith(chosen, [&](const ByteSink &sink) { sink(bytes); });
}

void replaceFileWith(const QString &chosen, const std::function<void(const ByteSink &)> &produce)
{
    const QString path = savedPlace(chosen);
    checkFolder(path);
    checkReplaceable(path);
    struct stat st {};
    const bool exists = ::stat(native(path).constData(), &st) == 0;

    TempFile temp(path, true, exists ? 0600 : 0666);
    produce([&](QByteArrayView piece) { temp.append(piece); });
    if (exists)
        temp.finish(st.st_mode & 07777);
    else
        temp.finish();
    if (::rename(temp.path().constData(), native(path).constData()) != 0) {
        const int err = errno;
        // A folder with the sticky bit lets a user create files but not
        // replace another user's: the folder is what refuses, not the file.
        struct stat folder {};
        if ((err == EPERM || err == EACCES) && exists
            && ::stat(native(temp.folder()).constData(), &folder) == 0 && (folder.st_mode & S_ISVTX))
            throw FileError(FileError::Cause::OwnedByAnother, err, path);
        temp.fail(err);
    }
    temp.give();
    syncFolder(temp.folder(), path);
}

int removeStaleTemporaries(const QString &folder, uid_t owner, qint64 olderThanSeconds)
{
    const QByteArray dirPath = native(folder);
    DIR *dir = ::opendir(dirPath.constData());
    if (!dir)
        return 0;
    const int dirFd = ::dirfd(dir);
    const time_t before = ::time(nullptr) - time_t(olderThanSeconds);
    int removed = 0;
    while (const dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (std::strlen(name) != 11 || std::strncmp(name, ".lab-", 5) != 0)
            continue;
        struct stat st {};
        if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) || st.st_uid != owner
            || st.st_mtime > before)
            continue;
        if (::unlinkat(dirFd, name, 0) == 0)
            ++removed;
    }
    ::closedir(dir);
    if (removed > 0) {
        Fd sync(::open(dirPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (sync.get() >= 0)
            ::fsync(sync.get());
    }
    return removed;
}

QString writeNewFile(const QString &path, const QByteArray &bytes)
{
    checkFolder(path);
    TempFile temp(path, false);
    reachStep(WriteStep::Created);
    temp.write(bytes);
    reachStep(WriteStep::Written);
    // A class ending at the time limit writes many files of one name at once.
    constexpr int MaxNumber = 100000;
    for (int n = 1; n <= MaxNumber; ++n) {
        const QString name = numbered(path, n);
        switch (placeWithoutReplacing(temp, name)) {
        case Placed::Yes:
            syncFolder(temp.folder(), name);
            return name;
        case Placed::NameTaken:
            continue;
        case Placed::NoAtomicWay: {
            const QString own = placeUnderOwnName(temp, path);
            syncFolder(temp.folder(), own);
            return own;
        }
        }
    }
    temp.fail(EEXIST);
}

bool createFileAs(const QString &path, const QByteArray &bytes)
{
    checkFolder(path);
    TempFile temp(path, false);
    reachStep(WriteStep::Created);
    temp.write(bytes);
    reachStep(WriteStep::Written);
    bool placed = false;
    switch (placeWithoutReplacing(temp, path)) {
    case Placed::Yes:
        placed = true;
        break;
    case Placed::NameTaken:
        break;
    case Placed::NoAtomicWay:
        // The names given here are drawn at random: looking first is enough.
        placed = renameIfFree(temp, path);
        break;
    }
    if (placed)
        syncFolder(temp.folder(), path);
    return placed;
}

void writeTest(const QString &path, const TTest &test)
{
    replaceFile(path, QByteArray(reinterpret_cast<const char *>(&test), sizeof test));
}

QString writeResults(const QString &path, const TRezult &rezult)
{
    return writeNewFile(path, QByteArray(reinterpret_cast<const char *>(&rezult), sizeof rezult));
}
