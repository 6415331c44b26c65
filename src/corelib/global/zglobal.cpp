#include "corelib/global/zglobal.h"
#include "corelib/global/zlogging.h"

#include "platform/random.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

const char *zVersion() noexcept
{
    return ZO_VERSION_STR;
}

bool zSharedBuild() noexcept
{
    return true;
}

namespace {
zint32 g_winVersionCache = 0;
}

// This platform is always the same system version.
ZSysInfo::WinVersion ZSysInfo::windowsVersion()
{
    if (!g_winVersionCache)
        g_winVersionCache = WV_WINDOWS8;
    return WinVersion(g_winVersionCache);
}

const ZSysInfo::WinVersion ZSysInfo::WindowsVersion = ZSysInfo::windowsVersion();

// The fatal messages name the reporting function, not the failed check's location:
// that appears only in the text.
void zo_assert(const char *assertion, const char *file, int line) noexcept
{
    ZMessageLogger("global/zglobal", __LINE__, Z_FUNC_INFO)
        .fatal("ASSERT: \"%s\" in file %s, line %d", assertion, file, line);
}

void zo_assert_x(const char *where, const char *what, const char *file, int line) noexcept
{
    ZMessageLogger("global/zglobal", __LINE__, Z_FUNC_INFO)
        .fatal("ASSERT failure in %s: \"%s\", file %s, line %d", where, what, file, line);
}

void zo_check_pointer(const char *file, int line) noexcept
{
    ZMessageLogger("global/zglobal", __LINE__, Z_FUNC_INFO)
        .fatal("In file %s, line %d: Out of memory", file, line);
}

void zBadAlloc()
{
    throw std::bad_alloc();
}

void zTerminate() noexcept
{
    std::terminate();
}

unsigned int zo_int_sqrt(unsigned int n)
{
    if (n >= 0x3FFFFFFFu) {
        const unsigned int r = 2 * zo_int_sqrt(n / 4);
        const zuint64 r1 = zuint64(r) + 1;
        return zuint64(n) >= r1 * r1 ? r + 1 : r;
    }
    unsigned int q = 1;
    while (q <= n)
        q <<= 2;
    unsigned int p = 0;
    unsigned int rest = n;
    while (q != 1) {
        q >>= 2;
        const unsigned int h = p + q;
        p >>= 1;
        if (rest >= h) {
            p += q;
            rest -= h;
        }
    }
    return p;
}

void *zMemCopy(void *dest, const void *src, size_t n)
{
    return std::memcpy(dest, src, n);
}

void *zMemSet(void *dest, int c, size_t n)
{
    return std::memset(dest, c, n);
}

void zsrand(unsigned int seed)
{
    zp::srand(seed);
}

int zrand()
{
    return zp::rand();
}

bool zIsNull(double d) noexcept
{
    return d == 0.0;
}

bool zFuzzyIsNull(double d) noexcept
{
    return std::fabs(d) <= 0.000000000001;
}
