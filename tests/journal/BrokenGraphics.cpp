// Libraries that stand where the journal's library of charts and printing
// should be, each wrong in its own way (LAB_BROKEN_KIND).

#include <cstddef>

#if LAB_BROKEN_KIND == 1
// Of another version: the entry gives nothing for this one.
extern "C" __attribute__((visibility("default"))) void *itogi_grafika(int)
{
    return nullptr;
}
#else
// Needs a function no library has: loading it must fail, not a call later.
extern "C" void lab_function_nowhere();
extern "C" __attribute__((visibility("default"))) void *itogi_grafika(int)
{
    lab_function_nowhere();
    return nullptr;
}
#endif
