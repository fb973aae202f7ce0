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
