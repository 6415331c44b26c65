#ifndef ZTESTFINDDATA_H
#define ZTESTFINDDATA_H

// Finds a test's data file: next to the program (or above a "Debug"/"Release" folder), in
// the installed tests folder, next to the test's source, then among the resources.

#include "testlib/ztest_global.h"

class ZString;

namespace ZTest {

// The first candidate that exists, or an empty string after a warning. file and line are
// the caller's; builddir resolves a relative source file name.
Z_TESTLIB_EXPORT ZString zFindTestData(const ZString &basepath, const char *file = nullptr, int line = 0,
                                       const char *builddir = nullptr);
Z_TESTLIB_EXPORT ZString zFindTestData(const char *basepath, const char *file = nullptr, int line = 0,
                                       const char *builddir = nullptr);

} // namespace ZTest

#ifdef ZT_TESTCASE_BUILDDIR
#  define ZFINDTESTDATA(basepath) ZTest::zFindTestData(basepath, __FILE__, __LINE__, ZT_TESTCASE_BUILDDIR)
#else
#  define ZFINDTESTDATA(basepath) ZTest::zFindTestData(basepath, __FILE__, __LINE__)
#endif

#endif // ZTESTFINDDATA_H
