#include "FileList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

namespace journal {
namespace {

// Plain files (or links to them) beneath the folder, its subfolders included;
// hidden entries and links to folders are passed over, as a file manager does.
// The system's listing gives each entry's kind, so no file is asked for it.
void listFiles(const QString &folder, QStringList &files)
{
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return;
    QStringList subfolders;
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        const QString path = folder + QLatin1Char('/') + QFile::decodeName(entry->d_name);
        unsigned char type = entry->d_type;
        struct stat info;
        if (type == DT_UNKNOWN) { // some file systems do not tell
            if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
                continue;
            type = S_ISLNK(info.st_mode) ? DT_LNK : S_ISREG(info.st_mode) ? DT_REG : S_ISDIR(info.st_mode) ? DT_DIR : 0;
        }
        if (type == DT_LNK) // a link counts when it leads to a file
            type = ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode) ? DT_REG : 0;
        if (type == DT_REG)
            files.append(path);
        else if (type == DT_DIR)
            subfolders.append(path);
    }
    ::closedir(dir);
    for (const QString &sub : std::as_const(subfolders))
        listFiles(sub, files);
}

} // namespace

QStringList filesBeneath(const QStringList &folders, QStringList *missing)
{
    QStringList files;
    for (const QString &folder : folders) {
        const QFileInfo info(folder);
        const QString root = QDir::cleanPath(info.absoluteFilePath());
        if (!info.isDir()) {
            if (missing)
                missing->append(root);
            continue;
        }
        // Beneath a clean root every path comes out clean: a folder named
        // twice, or with its subfolder, gives the same paths, dropped below.
        listFiles(root, files);
    }
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    return files;
}

} // namespace journal
