#include "FolderState.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

namespace journal {

FolderState folderState(const Sources &sources)
{
    FolderState state;
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QStringList &folders : {sources.resultFolders, sources.testFolders}) {
        hash.addData(QByteArrayView("\n--\n"));
        for (const QString &folder : folders) {
            const QFileInfo root(folder);
            hash.addData(QFile::encodeName(root.absoluteFilePath()));
            if (!root.isDir())
                continue; // a stick taken out, or not yet put in
            state.directories.append(QDir::cleanPath(root.absoluteFilePath()));
            QList<QByteArray> lines; // sorted: a folder listed in another order is the same folder
            QDirIterator it(root.absoluteFilePath(), QDir::AllEntries | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                it.next();
                const QFileInfo info = it.fileInfo();
                if (info.isDir()) {
                    state.directories.append(QDir::cleanPath(info.absoluteFilePath()));
                    continue;
                }
                lines.append(QFile::encodeName(info.absoluteFilePath()) + ' ' + QByteArray::number(info.size())
                             + ' ' + QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + '\n');
            }
            std::sort(lines.begin(), lines.end());
            for (const QByteArray &line : std::as_const(lines))
                hash.addData(line);
        }
    }
    state.signature = hash.result();
    state.directories.removeDuplicates();
    return state;
}

} // namespace journal
