#ifndef ZP_RANDOM_H
#define ZP_RANDOM_H

// The C runtime's pseudo-random generator as the platform has it: per-thread state,
// results in 0..0x7FFF.
#include "platform/zplatformglobal.h"

namespace zp {

ZP_EXPORT void srand(unsigned int seed);
ZP_EXPORT int rand();

} // namespace zp

#endif
