#pragma once

#include "CommandLine.h"

#include <QStringList>
#include <QTextStream>

namespace journal {

enum ExitCode { ExitDone = 0, ExitNotWritten = 1, ExitBadArguments = 2 };

// Reads the folders, writes the exports the options ask for, and reports to
// err: one line "Прочитано N результатов из M файлов, пропущено K", then each
// skipped file with its reason. Needs a QCoreApplication and no display.
int runHeadless(const Options &options, QTextStream &err);

// The program's arguments after its name: parses them and runs, or explains
// the usage.
int headlessMain(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace journal
