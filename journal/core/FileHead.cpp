#include "FileHead.h"

#include "ResultRecord.h"
#include "TestRecord.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace journal {
namespace {

QString readError(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return QStringLiteral("нет прав на чтение файла");
    case ENOENT:
        return QStringLiteral("файл удалён, пока его читали");
    case EIO:
        return QStringLiteral("ошибка ввода-вывода при чтении");
    default:
        return QStringLiteral("файл не читается (ошибка %1)").arg(error);
    }
}

} // namespace

// Reads up to `wanted` bytes at the end of the buffer; false on an error, with it set.
bool readUpTo(int fd, QByteArray &bytes, qsizetype wanted, QString *error)
{
    qsizetype done = bytes.size();
    bytes.resize(wanted);
    while (done < wanted) {
        const ssize_t n = ::read(fd, bytes.data() + done, std::size_t(wanted - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *error = readError(errno);
            bytes.truncate(done);
            return false;
        }
        if (n == 0)
            break;
        done += n;
        // Only plain files are read, and a plain file reads short only at its
        // end: asking again would cost a second call for every result.
        if (n < wanted - (done - n))
            break;
    }
    bytes.truncate(done);
    return true;
}

void readFileHead(const QString &path, FileHead &head)
{
    readFileHeadAt(AT_FDCWD, QFile::encodeName(path).constData(), head);
}

namespace {

// Opens the file for reading, never waiting on a pipe or device; -1 with the head's error set.
int openEmpty(int folder, const char *name, FileHead &head)
{
    head.size = 0;
    head.bytes.resize(0); // keeps the buffer
    head.error.clear();
    const int fd = ::openat(folder, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        head.error = readError(errno);
    return fd;
}

} // namespace

void readSmallFileAt(int folder, const char *name, qsizetype most, FileHead &head)
{
    const int fd = openEmpty(folder, name, head);
    if (fd < 0)
        return;
    readUpTo(fd, head.bytes, most + 1, &head.error);
    ::close(fd);
    head.size = head.bytes.size();
}

void readFileHeadAt(int folder, const char *name, FileHead &head)
{
    const int fd = openEmpty(folder, name, head);
    if (fd < 0)
        return;
    // One byte more than a result tells a result from anything longer without
    // asking the system for the length: a result costs what opening, reading
    // and closing it costs.
    if (readUpTo(fd, head.bytes, ResultFileSize + 1, &head.error) && head.bytes.size() > ResultFileSize) {
        struct stat info;
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
            head.size = info.st_size;
            readUpTo(fd, head.bytes, TestFileSize, &head.error);
        }
    }
    ::close(fd);
    if (head.size < head.bytes.size()) // the file was cut while it was read, or is no plain file
        head.size = head.bytes.size();
}

} // namespace journal
