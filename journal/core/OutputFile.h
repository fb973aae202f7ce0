#pragma once

#include "RecordFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace journal {

// Writes an export through a temporary file beside it, so that a failed write
// leaves an earlier file as it was. Returns why it failed, in words; empty
// when the file is written.
QString writeOutputFile(const QString &path, const QByteArray &bytes);

// The same, with the bytes handed over piece by piece.
QString writeOutputFileWith(const QString &path, const std::function<void(const ByteSink &)> &produce);

// The folder of `folders` that path lies in, or beneath; empty for none. The
// journal never writes into the folders it reads.
QString sourceFolderHolding(const QString &path, const QStringList &folders);

} // namespace journal
