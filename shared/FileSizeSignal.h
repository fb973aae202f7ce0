#pragma once

// Each program calls this first thing in main: past a file-size limit
// (`ulimit -f`) the system would otherwise kill the program with SIGXFSZ in
// the middle of a write, and everything not yet written would be lost. With
// the signal ignored the write fails with EFBIG and is reported like a full disk.
void ignoreFileSizeSignal();
