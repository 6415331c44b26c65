// libFuzzer target: plug-in metadata on arbitrary bytes. The input is taken as a whole
// file (the marker scan and the bounded block read with validation, over a heap copy of
// exactly its size, so a read past the end is caught) and as the JSON text of a metadata
// file (the generator's reader and binary writer, whose output must always validate).

#include "corelib/json/zjsondocument.h"
#include "corelib/json/zjsonobject.h"
#include "corelib/plugin/zlibrary_p.h"
#include "corelib/text/zbytearray.h"
#include "pluginmetadata.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::unique_ptr<char[]> file(new char[size ? size : 1]);
    if (size)
        std::memcpy(file.get(), data, size);
    const zint64 pos = scanForMarker(file.get(), zint64(size), zoPluginMetaDataMarker,
                                     ZoPluginMetaDataMarkerSize);
    if (pos >= 0) {
        if (std::memcmp(file.get() + pos, zoPluginMetaDataMarker, ZoPluginMetaDataMarkerSize) != 0)
            std::abort();
        const ZJsonDocument doc = ZLibraryPrivate::readRawMetaData(file.get() + pos, zint64(size) - pos);
        const ZJsonObject object = doc.object();
        (void)pluginVersionNumber(object);
    }

    try {
        const std::string bin = zmoc::jsonTextToBinary(std::string(reinterpret_cast<const char *>(data), size));
        if (ZJsonDocument::fromBinaryData(ZByteArray(bin.data(), int(bin.size()))).isNull())
            std::abort(); // the generator wrote a block the library refuses
    } catch (const std::runtime_error &) {
    }
    return 0;
}
