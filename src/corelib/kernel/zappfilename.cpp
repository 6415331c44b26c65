#include "corelib/kernel/zappfilename_p.h"

#include "corelib/io/zdir.h"
#include "corelib/text/zstring.h"

#include <unistd.h>

#include <vector>

ZString zAppFileName()
{
    // readlink does not say when it cut the name short: grow until it fits.
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            return ZString();
        if (size_t(n) < buffer.size())
            return ZString::fromLocal8Bit(buffer.data(), int(n));
        if (buffer.size() >= (size_t(1) << 20))
            return ZString();
        buffer.resize(buffer.size() * 2);
    }
}

ZString zo_appNameFromArgument(const ZString &firstArgument)
{
    const ZString path = ZDir::fromNativeSeparators(firstArgument);
    const ZString fileName = path.mid(path.lastIndexOf(ZLatin1Char('/')) + 1);
    const int dot = fileName.indexOf(ZLatin1Char('.'));
    return dot < 0 ? fileName : fileName.left(dot);
}
