#pragma once

// The programs that show big pictures call this first thing in main: a block
// of 128 KB or more (a decoded picture, a decoder's buffers) then goes back to
// the system as soon as it is freed, whichever thread allocated it, so that
// the program's memory is as before once an enlarged picture is closed.
//
// Without it glibc raises that bound to the size of each big block freed (up
// to 32 MB), and its trimming bound to twice that: after the first enlarged
// picture (5.4 MB on a 1920 x 1080 screen) has gone, the next ones are carved
// out of the decoding thread's own heap, whose free end stays resident and is
// not shrunk by malloc_trim either, one such heap per thread of the pool.
void returnBigBlocksWhenFreed();
