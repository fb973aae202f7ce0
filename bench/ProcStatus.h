#pragma once
// A field of a process's /proc/PID/status, in kilobytes (VmRSS:, VmHWM:, ...).

#include <QByteArray>
#include <QFile>
#include <QString>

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
