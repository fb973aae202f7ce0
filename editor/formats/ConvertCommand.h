#pragma once

#include <QStringList>

class QTextStream;

// Kelmis --convert IN OUT [--format gift] [--minutes N]: one file converted
// without a window. The formats follow the extensions: .tst a test file, .gift
// GIFT, .txt Aiken (GIFT with --format gift). A test file written takes Kol =
// the number of questions and KolMin = N, which it requires.
namespace ConvertCommand {

enum Exit {
    AllAcross = 0,   // every question went across
    SomeLeftOut = 1, // the output holds the rest
    Failed = 2       // bad arguments, an unreadable input or an unwritable output
};

// True when the program was started to convert; decided before any
// application object exists.
bool requested(int argc, char **argv);

// Runs the conversion the arguments (the program's name first) ask for;
// every note, and the reason of a failure, goes to err.
int run(const QStringList &arguments, QTextStream &err);

} // namespace ConvertCommand
