#pragma once
// A field of a process's /proc/PID/status, in kilobytes (VmRSS:, VmHWM:, ...).

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>

inline qint64 statusKb(const QString &process, const char *field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(process));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).simplified().split(' ').value(0).toLongLong();
    }
    return -1;
}

// The resident memory of a process that no other process maps (its heap and
// the pages of files only it has touched), in kilobytes, from
// /proc/PID/smaps_rollup; -1 when that cannot be read (another user's
// process, or one that is not dumpable, read without root).
inline qint64 privateKb(const QString &process)
{
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(process));
    if (!rollup.open(QIODevice::ReadOnly))
        return -1;
    qint64 kb = -1;
    for (const QByteArray &line : rollup.readAll().split('\n')) {
        if (line.startsWith("Private_Clean:") || line.startsWith("Private_Dirty:"))
            kb = std::max<qint64>(kb, 0) + line.mid(line.indexOf(':') + 1).simplified().split(' ').value(0).toLongLong();
    }
    return kb;
}
