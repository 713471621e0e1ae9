/*
 * Puts SIGTERM, SIGINT and SIGHUP in one set and blocks them with sigprocmask, so they stay
 * pending until read.
 */
#include "StopSignals.h"

namespace tagsim {

sigset_t stopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

void blockStopSignals()
{
    sigset_t set = stopSignals();
    sigprocmask(SIG_BLOCK, &set, nullptr);
}

} // namespace tagsim
