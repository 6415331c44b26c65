// Binary MIME caches from outside bytes. A cache is either refused as a whole or served;
// no look-up may read outside the mapping or fail to end.
//
// Input: the mime.cache file itself, written into a pinned data folder with a fixed
// "types" list beside it.

#include "fuzz_common.h"

#include "corelib/io/zdir.h"
#include "corelib/io/zfile.h"
#include "corelib/kernel/zenvironment_p.h"
#include "corelib/mimetypes/zmimebinaryprovider_p.h"
#include "corelib/mimetypes/zmimetype.h"
#include "corelib/mimetypes/zmimetype_p.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string dataDir()
{
    static std::string dir;
    if (dir.empty()) {
        char pattern[] = "/tmp/zofuzz-mime-XXXXXX";
        FUZZ_CHECK(::mkdtemp(pattern) != nullptr);
        dir = pattern;
        ZDir().mkpath(ZString::fromStdString(dir + "/mime"));
        ZFile types(ZString::fromStdString(dir + "/mime/types"));
        FUZZ_CHECK(types.open(ZIODevice::WriteOnly));
        types.write("application/x-zotest-a\napplication/x-zotest-b\nimage/png\n");
        zo_putenv_s("XDG_DATA_HOME", dir.c_str());
        zo_putenv_s("XDG_DATA_DIRS", dir.c_str());
        zmime_secondsBetweenChecks = 0;
        fuzzSilenceMessages();
    }
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string dir = dataDir();
    {
        ZFile cache(ZString::fromStdString(dir + "/mime/mime.cache"));
        FUZZ_CHECK(cache.open(ZIODevice::WriteOnly | ZIODevice::Truncate));
        cache.write(reinterpret_cast<const char *>(data), zint64(size));
    }
    ZMimeBinaryProvider provider(nullptr);
    if (!provider.hasCacheFiles())
        return 0;
    const ZString names[] = {ZString::fromLatin1("image/png"), ZString::fromLatin1("a.tar.gz"),
                             ZString::fromLatin1("README"), ZString::fromLatin1("X.PNG")};
    for (const ZString &name : names) {
        provider.nameForAlias(name);
        provider.aliasesForName(name);
        provider.parentMimeTypes(name);
        ZString suffix;
        provider.mimeTypeNamesForFileName(name, &suffix);
        ZMimeTypePrivate record;
        record.name = name;
        provider.loadIconName(record);
        provider.loadGenericIconName(record);
    }
    int accuracy = 0;
    provider.mimeTypeForData(ZByteArray(reinterpret_cast<const char *>(data), int(size > 4096 ? 4096 : size)),
                             &accuracy);
    provider.allMimeTypes();
    return 0;
}
