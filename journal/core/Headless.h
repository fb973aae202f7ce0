#pragma once

#include "CommandLine.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace journal {

enum ExitCode { ExitDone = 0, ExitNotWritten = 1, ExitBadArguments = 2 };

// "Прочитано: 4 результата из 9 файлов, пропущено 5", each word in the form
// its number asks for.
QString readingSummary(int results, int files, int skipped);

// Reads the folders, writes the exports the options ask for, and reports to
// err: the reading's summary line, then each skipped file with its reason.
// Needs a QCoreApplication and no display.
int runHeadless(const Options &options, QTextStream &err);

// The program's arguments after its name: parses them and runs, or explains
// the usage.
int headlessMain(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace journal
