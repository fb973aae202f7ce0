#pragma once

#include <QString>

// The folder that holds the running program, without a trailing separator.
// Tests, Picture and Rezult lie directly beneath it.
QString programDir();

// Tests point the programs at a folder of their own; an empty path restores
// the program's folder.
void setProgramDirForTests(const QString &dir);

QString testsDir();   // ProgramDir/Tests
QString pictureDir(); // ProgramDir/Picture
QString rezultDir();  // ProgramDir/Rezult

// Where the runner writes its text reports: ProgramDir/Otchety when that
// folder exists, otherwise the program folder itself. An installed program
// folder is writable by root only (whoever may write beside the programs may
// plant a qt.conf or a plugin that the next user's program loads), so the
// reports go to a folder of their own there.
QString reportDir();
