/*
 * Ignores SIGXFSZ for the whole process, all its threads and programs it later executes.
 */
#include "FileSizeSignal.h"

#include <csignal>

void ignoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}
