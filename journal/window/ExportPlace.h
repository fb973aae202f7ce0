#pragma once

#include <QString>
#include <QStringList>

class QWidget;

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

// The save dialog for one export, opened where the last one went: the path
// chosen, or empty when the teacher cancelled or chose a folder being read
// (then told why).
QString choose(QWidget *parent, const QString &title, const QString &fileName,
               const QString &label, const QString &pattern, const QString &suffix);

} // namespace ExportPlace
