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

FileHead readFileHead(const QString &path)
{
    FileHead head;
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        head.error = readError(errno);
        return head;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        head.error = QStringLiteral("не обычный файл");
        ::close(fd);
        return head;
    }
    head.size = info.st_size;
    const qsizetype wanted = head.size == ResultFileSize ? ResultFileSize
                                                         : std::min<qint64>(head.size, TestFileSize);
    head.bytes.resize(wanted);
    qsizetype done = 0;
    while (done < wanted) {
        const ssize_t n = ::read(fd, head.bytes.data() + done, std::size_t(wanted - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            head.error = readError(errno);
            break;
        }
        if (n == 0)
            break; // the file was cut while we read it: take what is there
        done += n;
    }
    ::close(fd);
    head.bytes.truncate(done);
    if (done < wanted)
        head.size = done;
    return head;
}

} // namespace journal
