#pragma once
// Fields of a process's /proc/PID files, in kilobytes.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <initializer_list>

// The sum of the named "Name:   123 kB" fields of a /proc file; -1 when the
// file cannot be read or holds none of them.
inline qint64 procFieldsKb(const QString &path, std::initializer_list<const char *> fields)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    qint64 kb = -1;
    for (const QByteArray &line : file.readAll().split('\n')) {
        for (const char *field : fields) {
            if (line.startsWith(field))
                kb = std::max<qint64>(kb, 0) + line.mid(qstrlen(field)).simplified().split(' ').value(0).toLongLong();
        }
    }
    return kb;
}

// A field of /proc/PID/status (VmRSS:, VmHWM:, ...).
inline qint64 statusKb(const QString &process, const char *field)
{
    return procFieldsKb(QStringLiteral("/proc/%1/status").arg(process), {field});
}

// The resident memory of a process that no other process maps (its heap and
// the pages of files only it has touched), from /proc/PID/smaps_rollup; -1
// when that cannot be read (another user's process, or one that is not
// dumpable, read without root).
inline qint64 privateKb(const QString &process)
{
    return procFieldsKb(QStringLiteral("/proc/%1/smaps_rollup").arg(process), {"Private_Clean:", "Private_Dirty:"});
}
