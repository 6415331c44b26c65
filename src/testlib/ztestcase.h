#ifndef ZTESTCASE_H
#define ZTESTCASE_H

#include "testlib/ztest_global.h"
#include "corelib/global/zlogging.h"
#include "corelib/global/zonamespace.h"
#include "corelib/kernel/zmetatype.h"

#include <cstring>

class ZObject;
class ZRegularExpression;
class ZStringList;
class ZTestData;

// Every check returns from the calling test function when the run must not go on there.
#define ZVERIFY(statement) \
    do { \
        if (!ZTest::zVerify(static_cast<bool>(statement), #statement, "", __FILE__, __LINE__)) \
            return; \
    } while (false)

#define ZVERIFY2(statement, description) \
    do { \
        if (!ZTest::zVerify(static_cast<bool>(statement), #statement, (description), __FILE__, __LINE__)) \
            return; \
    } while (false)

#define ZCOMPARE(actual, expected) \
    do { \
        if (!ZTest::zCompare(actual, expected, #actual, #expected, __FILE__, __LINE__)) \
            return; \
    } while (false)

#define ZFAIL(message) \
    do { \
        ZTest::zFail(message, __FILE__, __LINE__); \
        return; \
    } while (false)

#define ZSKIP(message) \
    do { \
        ZTest::zSkip(message, __FILE__, __LINE__); \
        return; \
    } while (false)

#define ZEXPECT_FAIL(dataIndex, comment, mode) \
    do { \
        if (!ZTest::zExpectFail(dataIndex, comment, ZTest::mode, __FILE__, __LINE__)) \
            return; \
    } while (false)

#define ZWARN(message) ZTest::zWarn(message, __FILE__, __LINE__)

#define ZFETCH(Type, name) Type name = *static_cast<Type *>(ZTest::zData(#name, ::zTypeIdOf<Type>()))
#define ZFETCH_GLOBAL(Type, name) \
    Type name = *static_cast<Type *>(ZTest::zGlobalData(#name, ::zTypeIdOf<Type>()))

// Compares against the column of the same name in the current row.
#define ZTEST(actual, testElement) \
    do { \
        if (!ZTest::zTest(actual, #testElement, #actual, #testElement, __FILE__, __LINE__)) \
            return; \
    } while (false)

namespace ZTest {

enum TestFailMode { Abort = 1, Continue = 2 };

// Texts handed to compare_helper are allocated with array new; the receiver releases them.
template <typename T>
inline char *toString(const T &)
{
    return nullptr;
}

template <> Z_TESTLIB_EXPORT char *toString<short>(const short &);
template <> Z_TESTLIB_EXPORT char *toString<unsigned short>(const unsigned short &);
template <> Z_TESTLIB_EXPORT char *toString<int>(const int &);
template <> Z_TESTLIB_EXPORT char *toString<unsigned int>(const unsigned int &);
template <> Z_TESTLIB_EXPORT char *toString<long>(const long &);
template <> Z_TESTLIB_EXPORT char *toString<unsigned long>(const unsigned long &);
template <> Z_TESTLIB_EXPORT char *toString<zint64>(const zint64 &);
template <> Z_TESTLIB_EXPORT char *toString<zuint64>(const zuint64 &);
template <> Z_TESTLIB_EXPORT char *toString<float>(const float &);
template <> Z_TESTLIB_EXPORT char *toString<double>(const double &);
template <> Z_TESTLIB_EXPORT char *toString<char>(const char &);
template <> Z_TESTLIB_EXPORT char *toString<bool>(const bool &);

Z_TESTLIB_EXPORT char *toString(const char *str);
Z_TESTLIB_EXPORT char *toString(const void *p);
Z_TESTLIB_EXPORT char *toHexRepresentation(const char *ba, int length);
Z_TESTLIB_EXPORT char *toPrettyUnicode(const char16_t *unicode, int length);

Z_TESTLIB_EXPORT Zo::Key asciiToKey(char ascii);
Z_TESTLIB_EXPORT char keyToAscii(Zo::Key key);

// The runner.
Z_TESTLIB_EXPORT int zExec(ZObject *testObject, int argc = 0, char **argv = nullptr);
Z_TESTLIB_EXPORT int zExec(ZObject *testObject, const ZStringList &arguments);
Z_TESTLIB_EXPORT void ztest_zParseArgs(int argc, char *const argv[], bool zml);
Z_TESTLIB_EXPORT ZObject *testObject();
Z_TESTLIB_EXPORT const char *currentAppName();
Z_TESTLIB_EXPORT const char *currentTestFunction();
Z_TESTLIB_EXPORT const char *currentDataTag();
Z_TESTLIB_EXPORT bool currentTestFailed();
Z_TESTLIB_EXPORT int defaultKeyDelay();
Z_TESTLIB_EXPORT int defaultMouseDelay();
Z_TESTLIB_EXPORT void zSleep(int ms);

Z_TESTLIB_EXPORT extern ZStringList testFunctions;
Z_TESTLIB_EXPORT extern ZStringList testTags;
Z_TESTLIB_EXPORT extern bool printAvailableFunctions;

// Verifications.
Z_TESTLIB_EXPORT bool zVerify(bool statement, const char *statementStr, const char *description,
                              const char *file, int line);
Z_TESTLIB_EXPORT void zFail(const char *statementStr, const char *file, int line);
Z_TESTLIB_EXPORT void zSkip(const char *message, const char *file, int line);
Z_TESTLIB_EXPORT bool zExpectFail(const char *dataIndex, const char *comment, TestFailMode mode,
                                  const char *file, int line);
Z_TESTLIB_EXPORT void zWarn(const char *message, const char *file = nullptr, int line = 0);
Z_TESTLIB_EXPORT void ignoreMessage(ZoMsgType type, const char *message);
Z_TESTLIB_EXPORT void ignoreMessage(ZoMsgType type, const ZRegularExpression &messagePattern);

Z_TESTLIB_EXPORT bool compare_helper(bool success, const char *failureMsg, char *val1, char *val2,
                                     const char *actual, const char *expected, const char *file, int line);
Z_TESTLIB_EXPORT bool compare_string_helper(const char *t1, const char *t2, const char *actual,
                                            const char *expected, const char *file, int line);

Z_TESTLIB_EXPORT bool zCompare(float const &t1, float const &t2, const char *actual, const char *expected,
                               const char *file, int line);
Z_TESTLIB_EXPORT bool zCompare(double const &t1, double const &t2, const char *actual, const char *expected,
                               const char *file, int line);

template <typename T>
inline bool zCompare(const T &t1, const T &t2, const char *actual, const char *expected, const char *file,
                     int line)
{
    return compare_helper(t1 == t2, "Compared values are not the same", toString(t1), toString(t2), actual,
                          expected, file, line);
}

// Mixed types compare as the expected value's type, so ZCOMPARE(list.size(), 3) works.
template <typename T1, typename T2>
inline bool zCompare(const T1 &t1, const T2 &t2, const char *actual, const char *expected, const char *file,
                     int line)
{
    return zCompare(static_cast<T2>(t1), t2, actual, expected, file, line);
}

inline bool zCompare(const char *t1, const char *t2, const char *actual, const char *expected,
                     const char *file, int line)
{
    return compare_string_helper(t1, t2, actual, expected, file, line);
}

inline bool zCompare(char *t1, char *t2, const char *actual, const char *expected, const char *file, int line)
{
    return compare_string_helper(t1, t2, actual, expected, file, line);
}

template <typename T>
inline bool zCompare(const T *t1, const T *t2, const char *actual, const char *expected, const char *file,
                     int line)
{
    return compare_helper(t1 == t2, "Compared pointers are not the same", toString(static_cast<const void *>(t1)),
                          toString(static_cast<const void *>(t2)), actual, expected, file, line);
}

// Test data of the running function.
Z_TESTLIB_EXPORT void addColumnInternal(int id, const char *name);
Z_TESTLIB_EXPORT ZTestData &newRow(const char *dataTag);
Z_TESTLIB_EXPORT void *zData(const char *tagName, int typeId);
Z_TESTLIB_EXPORT void *zGlobalData(const char *tagName, int typeId);
Z_TESTLIB_EXPORT void *zElementData(const char *elementName, int metaTypeId);

template <typename T>
inline void addColumn(const char *name, T * = nullptr)
{
    addColumnInternal(zTypeIdOf<T>(), name);
}

template <typename T>
inline bool zTest(const T &actual, const char *elementName, const char *actualStr, const char *expected,
                  const char *file, int line)
{
    return zCompare(actual, *static_cast<const T *>(zElementData(elementName, zTypeIdOf<T>())), actualStr,
                    expected, file, line);
}

} // namespace ZTest

#endif // ZTESTCASE_H
