#ifndef ZOTEST_CHILDCHECK_H
#define ZOTEST_CHILDCHECK_H

#include <cstdio>
#include <cstdlib>

// A check inside a death-test child process (EXPECT_EXIT): it reports on stderr and
// ends the child with code 1, which the parent's expectation then sees.
#define CHILD_CHECK(cond) \
    do { \
        if (!(cond)) { \
            std::fprintf(stderr, "check failed at line %d: %s\n", __LINE__, #cond); \
            std::_Exit(1); \
        } \
    } while (0)

#endif
