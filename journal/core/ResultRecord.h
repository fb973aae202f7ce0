#pragma once

#include "Records.h"

#include <QByteArray>
#include <QString>

namespace journal {

constexpr qsizetype ResultFileSize = sizeof(TRezult); // 1088

// Why a file's bytes are not a sound result record, in words a teacher reads;
// empty when they are one. `size` is the file's whole length, `bytes` what was
// read of it: all of it for a result, the first 102,756 bytes of anything longer.
QString resultProblem(const QByteArray &bytes, qint64 size);

// The record's bytes as the record; only for bytes whose problem is empty.
TRezult resultFromBytes(const QByteArray &bytes);

} // namespace journal
