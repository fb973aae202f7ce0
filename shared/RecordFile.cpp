#include "RecordFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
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

void readWhole(const QString &path, void *record, std::size_t size)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw FileError::fromErrno(errno, path);

    auto *out = static_cast<char *>(record);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, out + done, size - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            ::close(fd);
            throw FileError::fromErrno(err, path);
        }
        if (n == 0) {
            ::close(fd);
            throw FileError(FileError::Cause::ReadBeyondEnd, 0, path);
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

} // namespace

void readTest(const QString &path, TTest &test)
{
    TTest buffer = zeroRecord<TTest>();
    readWhole(path, &buffer, sizeof buffer);
    test = buffer;
}

AtomicWriter::AtomicWriter(const QString &path) : m_path(path)
{
    const QFileInfo info(path);
    if (info.fileName().isEmpty() || !info.absoluteDir().exists())
        throw FileError(FileError::Cause::InvalidFilename, ENOENT, path);
    // The file is replaced by a rename; a read-only file or a folder in its
    // place must refuse that as an in-place write would.
    if (info.exists() && (info.isDir() || !(info.permissions() & QFileDevice::WriteOwner)))
        throw FileError(FileError::Cause::AccessDenied, EACCES, path);

    m_file = std::make_unique<QSaveFile>(path);
    errno = 0;
    if (!m_file->open(QIODevice::WriteOnly))
        fail();
}

AtomicWriter::~AtomicWriter()
{
    if (m_file && !m_committed)
        m_file->cancelWriting();
}

void AtomicWriter::write(const QByteArray &bytes)
{
    errno = 0;
    if (m_file->write(bytes) != bytes.size())
        fail();
}

void AtomicWriter::commit()
{
    errno = 0;
    if (!m_file->commit()) {
        m_committed = true; // QSaveFile has dropped its temporary file
        fail();
    }
    m_committed = true;
}

void AtomicWriter::fail()
{
    const int err = errno;
    throw FileError::fromErrno(err ? err : EIO, m_path);
}

namespace {

void writeRecord(const QString &path, const void *record, std::size_t size)
{
    AtomicWriter file(path);
    file.write(QByteArray(static_cast<const char *>(record), static_cast<qsizetype>(size)));
    file.commit();
}

} // namespace

void writeTest(const QString &path, const TTest &test)
{
    writeRecord(path, &test, sizeof test);
}

void writeResults(const QString &path, const TRezult &rezult)
{
    writeRecord(path, &rezult, sizeof rezult);
}
