#include "FreedMemory.h"

#include <cstdlib> // defines __GLIBC__ where the C library is glibc

#ifdef __GLIBC__
#include <malloc.h>
#endif

void returnBigBlocksWhenFreed()
{
#ifdef __GLIBC__
    // glibc's starting bounds, fixed: setting either stops both from moving.
    constexpr int Bound = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, Bound);
    mallopt(M_TRIM_THRESHOLD, Bound);
#endif
}
