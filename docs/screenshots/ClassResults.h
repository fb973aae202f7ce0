#pragma once

#include "Records.h"

#include <QString>

// A class of twenty-four students who took the demo test on one morning: their
// result records written into programDir/Rezult by the runner's own writer.
// One question works against the class (the strong ones miss it), so the
// question analysis has something to flag.
void writeClassResults(const QString &programDir, const TTest &test);
