/*
 * Derives the data folders from one base, the override if set, otherwise the executable's folder.
 * Paths are computed anew on each call, so a changed override applies at once.
 */
#include "ProgramDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
QString &overrideDir()
{
    static QString dir;
    return dir;
}
} // namespace

QString programDir()
{
    const QString dir = overrideDir().isEmpty() ? QCoreApplication::applicationDirPath()
                                                : overrideDir();
    return QDir::cleanPath(dir);
}

void setProgramDirForTests(const QString &dir)
{
    overrideDir() = dir;
}

QString testsDir()
{
    return programDir() + QStringLiteral("/Tests");
}

QString pictureDir()
{
    return programDir() + QStringLiteral("/Picture");
}

QString rezultDir()
{
    return programDir() + QStringLiteral("/Rezult");
}

QString reportDir()
{
    const QString dir = programDir() + QStringLiteral("/Otchety");
    // Checked on every call; a plain file named Otchety does not count as the folder.
    return QFileInfo(dir).isDir() ? dir : programDir();
}
