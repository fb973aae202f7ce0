/*
 * Writes an export and turns each failure into a message for the user, and tells whether a path
 * lies in one of the given folders. The plain write goes through the piecewise one, which checks
 * the target before handing it to replaceFileWith. The folder test compares paths with their links
 * resolved, so a link into a folder counts as lying in it.
 */
#include "OutputFile.h"

#include "RecordFile.h"

#include <QDir>
#include <QFileInfo>

namespace journal {
namespace {

// The path with links resolved as far as the path exists.
QString resolved(const QString &path)
{
    QFileInfo info(path);
    QString tail;
    // Climbs to the nearest ancestor that exists, keeping the names passed; the root, being its
    // own parent, ends the climb. With /a/link leading to /b, the missing /a/link/new/x.csv gives
    // the tail /new/x.csv and the result /b/new/x.csv.
    while (!info.exists() && !info.absolutePath().isEmpty() && info.absoluteFilePath() != info.absolutePath()) {
        tail = QLatin1Char('/') + info.fileName() + tail;
        info = QFileInfo(info.absolutePath());
    }
    const QString head = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    return QDir::cleanPath(head + tail);
}

} // namespace

QString writeOutputFile(const QString &path, const QByteArray &bytes)
{
    return writeOutputFileWith(path, [&](const ByteSink &sink) { sink(bytes); });
}

QString writeOutputFileWith(const QString &path, const std::function<void(const ByteSink &)> &produce)
{
    const QFileInfo info(path);
    const QString folder = QDir::toNativeSeparators(info.absolutePath());
    if (!info.absoluteDir().exists())
        return QStringLiteral("папки %1 нет").arg(folder);
    if (info.isDir())
        return QStringLiteral("это папка, а не файл");
    try {
        replaceFileWith(path, produce);
    } catch (const FileError &e) {
        // Only a FileError becomes a message; an exception of another type goes on to the caller.
        switch (e.cause()) {
        case FileError::Cause::AccessDenied:
            if (info.exists())
                return QStringLiteral("файл защищён от записи");
            [[fallthrough]];
        case FileError::Cause::FolderNotWritable:
            return QStringLiteral("нет прав на запись в папку %1").arg(folder);
        case FileError::Cause::OwnedByAnother:
            return QStringLiteral("файл создан другим пользователем, а в папке %1 его может заменить "
                                  "только он сам").arg(folder);
        default:
            return QStringLiteral("запись не удалась: диск полон или недоступен");
        }
    }
    return QString();
}

QString sourceFolderHolding(const QString &path, const QStringList &folders)
{
    const QString file = resolved(path);
    for (const QString &folder : folders) {
        QString dir = resolved(folder);
        // The closing slash keeps /data/res from holding /data/res2/x.csv; the root already ends
        // in one.
        if (!dir.endsWith(QLatin1Char('/')))
            dir += QLatin1Char('/');
        if (file.startsWith(dir))
            return folder;
    }
    return QString();
}

} // namespace journal
