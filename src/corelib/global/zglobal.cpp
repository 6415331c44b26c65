#include "corelib/global/zglobal.h"
#include "corelib/global/zlogging.h"

#include "corelib/global/zglobalstatic.h"
#include "corelib/tools/zlist.h"
#include "corelib/text/zstring.h"
#include "corelib/tools/zvector.h"

#include "platform/random.h"
#include "platform/systemerror.h"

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

namespace {
// The system's message text lands here: one buffer per thread.
thread_local ushort t_errorText[4096];

bool isSpace(ushort u)
{
    return u == ' ' || (u >= '\t' && u <= '\r') || u == 0x85 || u == 0xA0;
}
}

ZString zo_error_string(int errorCode)
{
    if (errorCode == -1)
        errorCode = zp::lastError();

    ZString result;
    switch (errorCode) {
    case 0:
        break;
    case 2:
        result = ZString::fromLatin1("No such file or directory");
        break;
    case 13:
        result = ZString::fromLatin1("Permission denied");
        break;
    case 24:
        result = ZString::fromLatin1("Too many open files");
        break;
    case 28:
        result = ZString::fromLatin1("No space left on device");
        break;
    default: {
        const ZString text = ZString::fromUtf8(zp::systemErrorText(errorCode).c_str());
        const int n = zMin(text.size(), int(sizeof t_errorText / sizeof t_errorText[0]) - 1);
        std::memcpy(t_errorText, text.constData(), size_t(n) * sizeof(ushort));
        t_errorText[n] = 0;
        result = ZString::fromUtf16(t_errorText);
        if (result.isEmpty() && errorCode == 126)
            result = ZString::fromLatin1("The specified module could not be found.");
        break;
    }
    }

    // System texts may end with a line break.
    const ushort *begin = reinterpret_cast<const ushort *>(result.constData());
    const ushort *end = begin + result.size();
    while (begin < end && isSpace(*begin))
        ++begin;
    while (end > begin && isSpace(end[-1]))
        --end;
    if (begin == reinterpret_cast<const ushort *>(result.constData()) && end == begin + result.size())
        return result;
    return ZString(reinterpret_cast<const ZChar *>(begin), int(end - begin));
}

// ---- internal callbacks ------------------------------------------------------------

namespace {
typedef bool (*ZInternalCallbackFunction)(void **);
struct ZInternal_CallBackTable
{
    ZVector<ZList<ZInternalCallbackFunction>> callbacks;
};
}
Z_GLOBAL_STATIC(ZInternal_CallBackTable, global_callback_table)

bool ZInternal::registerCallback(Callback cb, ZInternalCallbackFunction callback)
{
    if (unsigned(cb) >= unsigned(ZInternal::LastCallback))
        return false;
    ZInternal_CallBackTable *cbt = global_callback_table();
    if (!cbt)
        return false;
    if (cbt->callbacks.size() <= int(cb))
        cbt->callbacks.resize(int(cb) + 1);
    cbt->callbacks[int(cb)].append(callback);
    return true;
}

bool ZInternal::unregisterCallback(Callback cb, ZInternalCallbackFunction callback)
{
    if (unsigned(cb) >= unsigned(ZInternal::LastCallback))
        return false;
    if (!global_callback_table.exists())
        return false;
    ZInternal_CallBackTable *cbt = global_callback_table();
    if (!cbt || cbt->callbacks.size() <= int(cb))
        return false;
    return cbt->callbacks[int(cb)].removeAll(callback) > 0;
}

bool ZInternal::activateCallbacks(Callback cb, void **parameters)
{
    Z_ASSERT_X(cb >= 0, "ZInternal::activateCallback()", "Callback id must be a valid id");

    if (!global_callback_table.exists())
        return false;
    ZInternal_CallBackTable *cbt = global_callback_table();
    if (cbt && int(cb) < cbt->callbacks.size()) {
        // A copy: callbacks may register or unregister callbacks.
        const ZList<ZInternalCallbackFunction> callbacks = cbt->callbacks[int(cb)];
        bool ret = false;
        for (int i = 0; i < callbacks.size(); ++i)
            ret |= (callbacks.at(i))(parameters);
        return ret;
    }
    return false;
}
