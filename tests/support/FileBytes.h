#pragma once

// Byte-level looks at records and files, shared by the test suites.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

// The bytes of a record as they lie in memory, which is its file image.
template <typename Record>
QByteArray bytesOf(const Record &record)
{
    return QByteArray(reinterpret_cast<const char *>(&record), sizeof record);
}

// The whole content of a file, empty when it cannot be read.
inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Writes the bytes as a file of their own; call through QVERIFY-aware code only.
inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}
