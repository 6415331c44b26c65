// Resource collections registered at run time from a file of untrusted bytes.
//
// Input: a "zres" collection. It is written to a file, registered under a mount path,
// walked from the mount point (names, kinds, data, children), looked up under a few
// names, then unregistered. Every read must stay inside the file's bytes (the
// sanitizers watch the exactly sized buffer the registration reads the file into).

#include "fuzz_common.h"

#include "corelib/io/zresource.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstringlist.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

namespace {

class Resource : public ZResource
{
public:
    using ZResource::ZResource;
    using ZResource::children;
    using ZResource::isDir;
};

uint32_t touch(const Resource &r)
{
    uint32_t sum = 0;
    const uchar *d = r.data();
    const zint64 n = r.size();
    FUZZ_CHECK(n >= 0);
    FUZZ_CHECK(d != nullptr || n == 0);
    for (zint64 i = 0; i < n; ++i)
        sum += d[i];
    // Unpack only what claims a modest size: the claim decides the allocation.
    if (r.isCompressed() && n >= 4 && ((uint32_t(d[0]) << 24 | uint32_t(d[1]) << 16 | uint32_t(d[2]) << 8 | d[3]) < (1u << 20)))
        sum += uint32_t(zUncompress(d, int(n)).size());
    return sum;
}

void walk(const ZString &path, int depth, int *budget)
{
    Resource r(path, ZLocale::German, ZLocale::Austria);
    if (!r.isValid() || --*budget < 0)
        return;
    touch(r);
    if (!r.isDir()) {
        FUZZ_CHECK(r.children().isEmpty());
        return;
    }
    FUZZ_CHECK(r.data() == nullptr && r.size() == 0);
    if (depth == 0)
        return;
    const ZStringList names = r.children();
    for (const ZString &name : names)
        walk(path + ZLatin1Char('/') + name, depth - 1, budget);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    static const std::string file = "/tmp/zo_fuzz_resource_" + std::to_string(getpid()) + ".zres";
    FILE *f = std::fopen(file.c_str(), "wb");
    if (!f)
        return 0;
    const bool written = std::fwrite(data, 1, size, f) == size;
    std::fclose(f);
    if (!written)
        return 0;

    const ZString name = ZString::fromStdString(file);
    const ZString mount = ZString::fromLatin1("/fuzz");
    if (ZResource::registerResource(name, mount)) {
        int budget = 2000;
        walk(ZString::fromLatin1(":/fuzz"), 6, &budget);
        for (const char *path : {":/fuzz/a.txt", ":/fuzz/a/b", ":/fuzz/t.txt/x", "a.txt"}) {
            Resource r(ZString::fromLatin1(path), ZLocale::C, ZLocale::AnyCountry);
            if (r.isValid())
                touch(r);
        }
        FUZZ_CHECK(ZResource::unregisterResource(name, mount));
    }
    unlink(file.c_str());
    return 0;
}
