#pragma once

#include "Records.h"

#include <QDateTime>
#include <QString>

// A class of twenty-four students who took the demo test on one morning: their
// result records written into programDir/Rezult by the runner's own writer.
// One question works against the class (the strong ones miss it), so the
// question analysis has something to flag.
void writeClassResults(const QString &programDir, const TTest &test);

// Three students of the next group still at work at `now`: two whose
// checkpoints were just renewed, one whose computer stopped some minutes ago.
// Their checkpoints are written into programDir/Rezult as the runner keeps
// them, the computers' names and every time fixed.
void writeClassAtWork(const QString &programDir, const TTest &test, const QDateTime &now);
