#pragma once

#include <QString>

// Set-group-ID, the keeper works only in the folder it was installed in: a
// copy or a hard link elsewhere (in a student's home, where the kernel's
// protection of hard links is off) would read the tests with the group's
// rights and write its files wherever the student chose.
namespace placecheck {

// Empty when the program folder and every folder above it belong to root
// and nobody else may write into them, and the data folders (Tests, Rezult,
// the report folder) belong to root and are closed to everyone else's
// writing, every folder above them too; otherwise what is wrong, in Russian.
QString problem(const QString &programDir, const QStringList &dataDirs);

} // namespace placecheck
