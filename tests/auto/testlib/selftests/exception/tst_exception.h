#include "testlib/ztest.h"
#include "corelib/kernel/zobject.h"

#include <stdexcept>

// A test function that lets an exception escape: the run records the failure, closes its
// reports and lets the exception end the program.
class tst_Exception : public ZObject
{
    Z_OBJECT
private Z_SLOTS:
    void passes()
    {
        ZVERIFY(true);
    }
    void throws()
    {
        throw std::runtime_error("escaped from a test function");
    }
    void neverRuns()
    {
        ZFAIL("ran after an exception escaped");
    }
};
