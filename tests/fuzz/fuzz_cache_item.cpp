// Disk-cache item files from a damaged or hostile cache directory: the header, the
// metadata's stream form and both body forms. A read must never crash or allocate far
// beyond its input; an item that reads as usable, written out again, reads back with
// the same metadata and body.
//
// Input: the item file's bytes.

#include "fuzz_common.h"

#include "corelib/io/zbuffer.h"
#include "corelib/io/zurl.h"
#include "network/access/znetworkdiskcache_p.h"

#include <cstdint>

namespace {

bool readItem(ZCacheItem &item, const ZByteArray &bytes, const ZString &fileName)
{
    ZByteArray copy = bytes;
    ZBuffer device(&copy);
    device.open(ZIODevice::ReadOnly);
    return item.readFrom(&device, fileName, true);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    const ZByteArray bytes(reinterpret_cast<const char *>(data), int(size));

    ZCacheItem item;
    if (!readItem(item, bytes, ZString("/cache/data8/0/00000000.d")))
        return 0;
    // Under its own name the file is accepted whenever its metadata is valid.
    const ZString name = ZNetworkDiskCachePrivate::uniqueFileName(item.metaData.url());
    if (name.isEmpty() || !readItem(item, bytes, ZString("/cache/data8/") + name))
        return 0;
    if (!item.isCompressible() || !item.buffer.isOpen())
        return 0;

    // A compressed item writes back to a file that reads the same.
    ZByteArray written;
    {
        ZBuffer out(&written);
        out.open(ZIODevice::WriteOnly);
        item.writeFileHeader(&out);
        item.writeCompressedBody(&out);
    }
    ZCacheItem again;
    FUZZ_CHECK(readItem(again, written, ZString("/cache/data8/") + name));
    FUZZ_CHECK(again.metaData == item.metaData);
    FUZZ_CHECK(again.buffer.data() == item.buffer.data());
    return 0;
}
