#pragma once

#include <QString>
#include <QStringList>

// Where the journal's windows save exports: never into the folders it reads,
// and by default where the last export went.
namespace ExportPlace {

// The folders being read, set by the journal's window after each reading.
void setReadFolders(const QStringList &folders);

// What to tell the teacher when path lies in a folder being read; empty when it may be written.
QString refusal(const QString &path);

// The folder a save dialog opens in, and the file just saved there.
QString folder();
void remember(const QString &path);

} // namespace ExportPlace
