#ifndef ZELAPSEDTIMER_P_H
#define ZELAPSEDTIMER_P_H

#include "corelib/global/zglobal.h"

// Forgets the resolved counter frequency so that the next reading asks the platform
// again. For tests that make the platform's counter fail.
Z_CORE_EXPORT void zo_resetElapsedTimerClock() noexcept;

#endif
