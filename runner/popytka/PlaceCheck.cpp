#include "PlaceCheck.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <sys/stat.h>

namespace placecheck {

namespace {

// The folder and each one above it up to the root; nobody but root may
// have changed which folder a name leads to.
QString chainProblem(const QString &folder, bool groupMayWrite)
{
    const QByteArray real = QFile::encodeName(QDir(folder).canonicalPath());
    if (real.isEmpty())
        return QStringLiteral("папки «%1» нет").arg(folder);
    QByteArray path = real;
    bool first = true;
    for (;;) {
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
            return QStringLiteral("папка «%1» не читается").arg(QFile::decodeName(path));
        const bool groupWrites = (st.st_mode & S_IWGRP) && st.st_gid != 0;
        if (st.st_uid != 0 || (st.st_mode & S_IWOTH) || (groupWrites && !(first && groupMayWrite)))
            return QStringLiteral("в папку «%1» может писать не только администратор").arg(QFile::decodeName(path));
        if (path == "/")
            return QString();
        const qsizetype slash = path.lastIndexOf('/');
        path.truncate(slash > 0 ? slash : 1);
        first = false;
    }
}

} // namespace

QString problem(const QString &programDir, const QStringList &dataDirs)
{
    if (const QString p = chainProblem(programDir, false); !p.isEmpty())
        return p;
    // The teachers' group writes tests, the exam group results: the data
    // folders themselves may be their group's; nothing above them may.
    for (const QString &dir : dataDirs) {
        if (const QString p = chainProblem(dir, true); !p.isEmpty())
            return p;
    }
    return QString();
}

} // namespace placecheck
