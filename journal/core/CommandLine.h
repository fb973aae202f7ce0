#pragma once

#include "Grades.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace journal {

// What the command line asks for: exports of the journal and no window.
struct Options {
    QString csv;
    QString xlsx;
    QStringList testFolders;   // empty: Tests of the program folder
    QStringList resultFolders; // empty: Rezult of the program folder
    std::optional<Grades> grades; // empty: those set in the window
    bool help = false;
};

struct ParsedCommandLine {
    std::optional<Options> options;
    QString error; // why the arguments are wrong, when they are
};

// The arguments after the program's name.
ParsedCommandLine parseCommandLine(const QStringList &arguments);

QString usageText();

} // namespace journal
