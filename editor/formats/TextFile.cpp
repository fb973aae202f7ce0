/*
 * Carries question files between disk and memory: read() gives raw bytes for decoding,
 * forEachLine() splits the decoded text, encode() and write() make the way back. Failures travel
 * as FileError, which causeText() turns into words.
 */
#include "TextFile.h"

#include "Cp1251.h"
#include "RecordFile.h"
#include "TextEncoding.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace TextFile {

QByteArray read(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw FileError::fromErrno(errno, path);
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the call before any byte came, so it is simply repeated.
        if (n < 0 && errno == EINTR)
            continue;
        // Checked before appending, so bytes never grows past MaxBytes; a file of exactly that
        // size is still accepted.
        if (n < 0 || bytes.size() + n > MaxBytes) {
            // errno is saved first, because close() may overwrite it.
            const int err = n < 0 ? errno : EFBIG;
            ::close(fd);
            throw FileError::fromErrno(err, path);
        }
        if (n == 0)
            break;
        bytes.append(buffer, n);
    }
    ::close(fd);
    return bytes;
}

void forEachLine(QStringView text, const std::function<void(QStringView)> &take)
{
    const qsizetype size = text.size();
    qsizetype begin = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        take(text.sliced(begin, i - begin));
        // CR LF is one line end: without this skip "a\r\nb" would give an empty line between "a"
        // and "b".
        if (c == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        begin = i + 1;
    }
    // An empty text is one empty line.
    if (begin < size || size == 0)
        take(text.sliced(begin));
}

QByteArray encode(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + "\r\n";
    // The last line gets its CR LF too, and forEachLine() makes no extra line of it, so a list
    // that is not empty comes back with as many lines.
    return bytes;
}

void write(const QString &path, const QByteArray &bytes)
{
    replaceFile(path, bytes);
}

QString causeText(const FileError &error)
{
    // Must come before the switch: NotText carries Cause::Other and system error 0, and would end
    // up as "ошибка ввода-вывода 0".
    if (const auto *notText = dynamic_cast<const TextEncoding::NotText *>(&error))
        return notText->reason();
    switch (error.cause()) {
    case FileError::Cause::FileNotFound:
        return QStringLiteral("файл не найден");
    case FileError::Cause::InvalidFilename:
        return QStringLiteral("нет такой папки или неверное имя файла");
    case FileError::Cause::AccessDenied:
        return QStringLiteral("нет доступа к файлу");
    case FileError::Cause::ReadBeyondEnd:
        return QStringLiteral("файл короче, чем нужно");
    case FileError::Cause::FolderNotWritable:
        return QStringLiteral("в этой папке нельзя создавать файлы, а без временного файла "
                              "запись небезопасна; прежний файл не изменён");
    case FileError::Cause::OwnedByAnother:
        return QStringLiteral("в этой папке файл может заменить только тот, кто его создал, а этот "
                              "файл создан другим пользователем; прежний файл не изменён");
    case FileError::Cause::Other:
        break;
    }
    // read() raises EFBIG itself for a file over MaxBytes, hence the limit in the message: 8 МБ.
    if (error.systemError() == EFBIG)
        return QStringLiteral("файл больше %1 МБ, а файл вопросов не бывает таким большим")
            .arg(MaxBytes / (1024 * 1024));
    if (error.systemError() == ENOSPC)
        return QStringLiteral("на диске нет места");
    return QStringLiteral("ошибка ввода-вывода %1").arg(error.systemError());
}

} // namespace TextFile
