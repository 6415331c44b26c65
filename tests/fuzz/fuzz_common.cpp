#include "fuzz_common.h"

#include "corelib/global/zlogging.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

void fuzzCheckFailed(const char *condition, const char *file, int line)
{
    std::fprintf(stderr, "%s:%d: fuzz invariant failed: %s\n", file, line, condition);
    std::abort();
}

namespace {

void quietHandler(ZoMsgType type, const ZMessageLogContext &, const ZString &message)
{
    if (type == ZtFatalMsg)
        std::fprintf(stderr, "fatal: %s\n", message.toLocal8Bit().constData());
}

} // namespace

void fuzzSilenceMessages()
{
    static const bool installed = (zInstallMessageHandler(quietHandler), true);
    (void)installed;
}

ZByteArray FuzzInput::bytes(size_t n)
{
    if (n > remaining())
        n = remaining();
    ZByteArray out(reinterpret_cast<const char *>(m_data + m_pos), int(n));
    m_pos += n;
    return out;
}

ZByteArray FuzzInput::untilNul()
{
    const void *nul = std::memchr(m_data + m_pos, 0, remaining());
    const size_t n = nul ? size_t(static_cast<const uint8_t *>(nul) - (m_data + m_pos)) : remaining();
    ZByteArray out = bytes(n);
    if (nul)
        ++m_pos;
    return out;
}

ZString FuzzInput::utf16Rest()
{
    return fuzzUtf16(rest());
}

ZString fuzzUtf16(const ZByteArray &bytes)
{
    const int n = bytes.size() / 2;
    ZString out(n, Zo::Uninitialized);
    ushort *dst = reinterpret_cast<ushort *>(out.data());
    const uchar *src = reinterpret_cast<const uchar *>(bytes.constData());
    for (int i = 0; i < n; ++i)
        dst[i] = ushort(src[2 * i] | (src[2 * i + 1] << 8));
    return out;
}
