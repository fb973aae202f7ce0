#include "TextFile.h"

#include "Cp1251.h"
#include "RecordFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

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
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || bytes.size() + n > MaxBytes) {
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

namespace {

bool decodeWith(QStringConverter::Encoding encoding, QByteArrayView bytes, QString &text)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    text = decoder.decode(bytes);
    return !decoder.hasError();
}

} // namespace

Decoded decode(const QByteArray &bytes)
{
    Decoded result;
    QString text;
    const QByteArrayView view(bytes);
    if (view.startsWith("\xFF\xFE"))
        decodeWith(QStringConverter::Utf16LE, view.sliced(2), text);
    else if (view.startsWith("\xFE\xFF"))
        decodeWith(QStringConverter::Utf16BE, view.sliced(2), text);
    else {
        const QByteArrayView body = view.startsWith("\xEF\xBB\xBF") ? view.sliced(3) : view;
        if (!decodeWith(QStringConverter::Utf8, body, text)) {
            text = Cp1251::decode(body.toByteArray());
            result.assumed1251 = true;
        }
    }
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    result.lines = text.split(lineEnd);
    // The line end of the last line makes no line of its own.
    if (result.lines.size() > 1 && result.lines.constLast().isEmpty())
        result.lines.removeLast();
    return result;
}

QByteArray encode(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

void write(const QString &path, const QByteArray &bytes)
{
    replaceFile(path, bytes);
}

QString causeText(const FileError &error)
{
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
    if (error.systemError() == EFBIG)
        return QStringLiteral("файл больше %1 МБ, а файл вопросов не бывает таким большим")
            .arg(MaxBytes / (1024 * 1024));
    if (error.systemError() == ENOSPC)
        return QStringLiteral("на диске нет места");
    return QStringLiteral("ошибка ввода-вывода %1").arg(error.systemError());
}

} // namespace TextFile
