#ifndef ZGLOBAL_H
#define ZGLOBAL_H

// Base definitions every file of the framework includes: fixed-width types, export
// macros, the checking macros and the small free helpers.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#define ZO_VERSION_STR "5.3.2"
#define ZO_VERSION 0x050302
#define ZO_VERSION_CHECK(major, minor, patch) (((major) << 16) | ((minor) << 8) | (patch))

// Debug build: the checking macros are active unless ZO_NO_DEBUG is defined.
#if !defined(ZO_NO_DEBUG) && !defined(ZO_DEBUG)
#  define ZO_DEBUG
#endif

#define Z_DECL_EXPORT __attribute__((visibility("default")))
#define Z_DECL_IMPORT __attribute__((visibility("default")))
#define Z_DECL_HIDDEN __attribute__((visibility("hidden")))

#if defined(ZO_BUILD_CORE_LIB)
#  define Z_CORE_EXPORT Z_DECL_EXPORT
#else
#  define Z_CORE_EXPORT Z_DECL_IMPORT
#endif

typedef signed char zint8;
typedef unsigned char zuint8;
typedef short zint16;
typedef unsigned short zuint16;
typedef int zint32;
typedef unsigned int zuint32;
typedef long long zint64;
typedef unsigned long long zuint64;
typedef zint64 zlonglong;
typedef zuint64 zulonglong;
typedef std::intptr_t zintptr;
typedef std::uintptr_t zuintptr;
typedef std::ptrdiff_t zptrdiff;
typedef std::ptrdiff_t zsizetype;
typedef double zreal;

typedef unsigned char uchar;
typedef unsigned short ushort;
typedef unsigned int uint;
typedef unsigned long ulong;

static_assert(sizeof(zint64) == 8 && sizeof(void *) == 8, "this build targets 64-bit platforms");

#define Z_UNUSED(x) (void)x
#define Z_LIKELY(expr) __builtin_expect(!!(expr), true)
#define Z_UNLIKELY(expr) __builtin_expect(!!(expr), false)
#define Z_ALIGNOF(type) alignof(type)
#define Z_FUNC_INFO __PRETTY_FUNCTION__
#define Z_NORETURN [[noreturn]]
#define Z_STRINGIFY2(x) #x
#define Z_STRINGIFY(x) Z_STRINGIFY2(x)

#define Z_DISABLE_COPY(Class) \
    Class(const Class &) = delete; \
    Class &operator=(const Class &) = delete;

template <typename T> inline T *zGetPtrHelper(T *ptr) { return ptr; }
template <typename Ptr> inline auto zGetPtrHelper(const Ptr &ptr) -> decltype(ptr.operator->()) { return ptr.operator->(); }

#define Z_DECLARE_PRIVATE(Class) \
    inline Class##Private *d_func() { return reinterpret_cast<Class##Private *>(zGetPtrHelper(d_ptr)); } \
    inline const Class##Private *d_func() const { return reinterpret_cast<const Class##Private *>(zGetPtrHelper(d_ptr)); } \
    friend class Class##Private;
#define Z_DECLARE_PRIVATE_D(Dptr, Class) \
    inline Class##Private *d_func() { return reinterpret_cast<Class##Private *>(zGetPtrHelper(Dptr)); } \
    inline const Class##Private *d_func() const { return reinterpret_cast<const Class##Private *>(zGetPtrHelper(Dptr)); } \
    friend class Class##Private;
#define Z_DECLARE_PUBLIC(Class) \
    inline Class *z_func() { return static_cast<Class *>(z_ptr); } \
    inline const Class *z_func() const { return static_cast<const Class *>(z_ptr); } \
    friend class Class;
#define Z_D(Class) Class##Private *const d = d_func()
#define Z_Z(Class) Class *const z = z_func()

template <typename T> constexpr inline T zAbs(const T &t) { return t >= 0 ? t : -t; }
template <typename T> constexpr inline const T &zMin(const T &a, const T &b) { return (a < b) ? a : b; }
template <typename T> constexpr inline const T &zMax(const T &a, const T &b) { return (a < b) ? b : a; }
template <typename T> constexpr inline const T &zBound(const T &min, const T &val, const T &max)
{ return zMax(min, zMin(max, val)); }
template <typename T> inline void zSwap(T &a, T &b) noexcept(noexcept(std::swap(a, b)))
{ using std::swap; swap(a, b); }

class ZString;
class ZByteArray;

Z_CORE_EXPORT const char *zVersion() noexcept;
Z_CORE_EXPORT bool zSharedBuild() noexcept;

// Checking entry points; the macros below call them. They end the process unless the
// debug report is told to ignore the failure, in which case the caller continues.
Z_CORE_EXPORT void zo_assert(const char *assertion, const char *file, int line) noexcept;
Z_CORE_EXPORT void zo_assert_x(const char *where, const char *what, const char *file, int line) noexcept;
Z_CORE_EXPORT void zo_check_pointer(const char *file, int line) noexcept;
inline void zo_noop() {}

#if defined(ZO_DEBUG)
#  define Z_ASSERT(cond) ((!(cond)) ? zo_assert(#cond, __FILE__, __LINE__) : zo_noop())
#  define Z_ASSERT_X(cond, where, what) ((!(cond)) ? zo_assert_x(where, what, __FILE__, __LINE__) : zo_noop())
#else
#  define Z_ASSERT(cond) do { } while (false && (cond))
#  define Z_ASSERT_X(cond, where, what) do { } while (false && (cond))
#endif
#define Z_ASSUME(expr) Z_ASSERT_X(expr, "Z_ASSUME()", "Assumption in Z_ASSUME(\"" #expr "\") was not correct")
#define Z_UNREACHABLE() Z_ASSERT_X(false, "Z_UNREACHABLE()", "Z_UNREACHABLE was reached")
#define Z_CHECK_PTR(p) do { if (!(p)) zBadAlloc(); } while (false)

Z_NORETURN Z_CORE_EXPORT void zBadAlloc();
Z_NORETURN Z_CORE_EXPORT void zTerminate() noexcept;

Z_CORE_EXPORT unsigned int zo_int_sqrt(unsigned int n);

// Text of a system error code (-1: the calling thread's last error), trimmed.
Z_CORE_EXPORT ZString zo_error_string(int errorCode);

Z_CORE_EXPORT void *zMalloc(size_t size);
Z_CORE_EXPORT void zFree(void *ptr);
Z_CORE_EXPORT void *zRealloc(void *ptr, size_t size);
Z_CORE_EXPORT void *zMallocAligned(size_t size, size_t alignment);
Z_CORE_EXPORT void *zReallocAligned(void *ptr, size_t size, size_t oldsize, size_t alignment);
Z_CORE_EXPORT void zFreeAligned(void *ptr);
Z_CORE_EXPORT void *zMemCopy(void *dest, const void *src, size_t n);
Z_CORE_EXPORT void *zMemSet(void *dest, int c, size_t n);

// Process environment: a table local to the process (see kernel/zenvironment).
Z_CORE_EXPORT ZByteArray zgetenv(const char *varName);
Z_CORE_EXPORT bool zputenv(const char *varName, const ZByteArray &value);
Z_CORE_EXPORT bool zunsetenv(const char *varName);
Z_CORE_EXPORT bool zEnvironmentVariableIsEmpty(const char *varName) noexcept;
Z_CORE_EXPORT bool zEnvironmentVariableIsSet(const char *varName) noexcept;

Z_CORE_EXPORT void zsrand(unsigned int seed);
Z_CORE_EXPORT int zrand();

Z_CORE_EXPORT bool zIsNull(double d) noexcept;
Z_CORE_EXPORT bool zFuzzyIsNull(double d) noexcept;
inline bool zFuzzyCompare(double p1, double p2)
{ return zAbs(p1 - p2) * 1000000000000. <= zMin(zAbs(p1), zAbs(p2)); }

// Rounds to the nearest integer, halves upwards: 2.5 gives 3 and -2.5 gives -2. The
// arithmetic stays in the argument's precision, so a float rounds in single precision.
template <typename Int, typename Real>
constexpr inline Int zRoundTo(Real d)
{
    return d >= Real(0) ? Int(d + Real(0.5))
                        : Int(Int(d - 1) + Int(d - Real(Int(d - 1)) + Real(0.5)));
}
constexpr inline int zRound(double d) { return zRoundTo<int>(d); }
constexpr inline int zRound(float d) { return zRoundTo<int>(d); }

namespace ZoPrivate {
// 32-bit signed arithmetic that wraps on overflow where the framework promises it.
constexpr inline int wrappingAdd(int a, int b) noexcept { return int(uint(a) + uint(b)); }
constexpr inline int wrappingSub(int a, int b) noexcept { return int(uint(a) - uint(b)); }
constexpr inline int wrappingMul(int a, int b) noexcept { return int(uint(a) * uint(b)); }
}

class Z_CORE_EXPORT ZSysInfo
{
public:
    enum WinVersion : zint32 {
        WV_None = 0x0000,
        WV_32s = 0x0001, WV_95 = 0x0002, WV_98 = 0x0003, WV_Me = 0x0004, WV_DOS_based = 0x000f,
        WV_NT = 0x0010, WV_2000 = 0x0020, WV_XP = 0x0030, WV_2003 = 0x0040, WV_VISTA = 0x0080,
        WV_WINDOWS7 = 0x0090, WV_WINDOWS8 = 0x00a0, WV_WINDOWS8_1 = 0x00b0, WV_NT_based = 0x00f0
    };
    static const WinVersion WindowsVersion;
    static WinVersion windowsVersion();
    ZSysInfo &operator=(const ZSysInfo &) { return *this; }
};

namespace ZInternal {
enum Callback { EventDeliveryCallback, LastCallback };
Z_CORE_EXPORT bool registerCallback(Callback, bool (*)(void **));
Z_CORE_EXPORT bool unregisterCallback(Callback, bool (*)(void **));
Z_CORE_EXPORT bool activateCallbacks(Callback, void **);
}

#include "corelib/global/zflags.h"
#include "corelib/global/ztypeinfo.h"
#include "corelib/global/zonamespace.h"

#endif // ZGLOBAL_H
