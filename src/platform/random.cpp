#include "platform/random.h"

namespace zp {

namespace {
thread_local unsigned int t_state = 1;
}

void srand(unsigned int seed)
{
    t_state = seed;
}

int rand()
{
    // Linear congruential step; the high bits are the better ones.
    t_state = t_state * 214013u + 2531011u;
    return int((t_state >> 16) & 0x7FFFu);
}

} // namespace zp
