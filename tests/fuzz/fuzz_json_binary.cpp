// Binary JSON from outside bytes (plug-in metadata is read this way). A block is either
// refused or accepted; an accepted block must walk, copy and edit without reading outside
// its bytes, and must write back to the bytes it was read from.
//
// Input: the block itself. Read both as a copy (fromBinaryData) and in place
// (fromRawData over an exactly sized, aligned buffer).

#include "fuzz_common.h"

#include "corelib/json/zjsonarray.h"
#include "corelib/json/zjsondocument.h"
#include "corelib/json/zjsonobject.h"
#include "corelib/json/zjsonvalue.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/text/zstringlist.h"

#include <cstdlib>
#include <cstring>

namespace {

int walk(const ZJsonValue &v)
{
    int n = 1;
    switch (v.type()) {
    case ZJsonValue::String:
        n += v.toString().size();
        break;
    case ZJsonValue::Array: {
        const ZJsonArray a = v.toArray();
        for (int i = 0; i < a.size(); ++i)
            n += walk(a.at(i));
        FUZZ_CHECK(a == a);
        break;
    }
    case ZJsonValue::Object: {
        const ZJsonObject o = v.toObject();
        const ZStringList keys = o.keys();
        FUZZ_CHECK(keys.size() == o.size());
        for (int i = 0; i < keys.size(); ++i)
            n += walk(o.value(keys.at(i)));
        for (ZJsonObject::const_iterator it = o.constBegin(); it != o.constEnd(); ++it)
            n += walk(it.value());
        break;
    }
    default:
        n += int(v.toDouble() != 0);
        break;
    }
    return n;
}

void exercise(const ZJsonDocument &doc)
{
    const ZJsonValue root = doc.isObject() ? ZJsonValue(doc.object()) : ZJsonValue(doc.array());
    walk(root);
    (void)doc.toVariant();
    if (doc.isObject()) {
        ZJsonObject o = doc.object();
        o.insert(ZString::fromLatin1("k"), ZJsonValue(o));
        const ZJsonDocument again(o);
        FUZZ_CHECK(again.object().size() >= doc.object().size());
        FUZZ_CHECK(!ZJsonDocument::fromBinaryData(again.toBinaryData()).isNull());
    } else {
        ZJsonArray a = doc.array();
        a.append(ZJsonValue(a));
        a.removeAt(0);
        FUZZ_CHECK(!ZJsonDocument::fromBinaryData(ZJsonDocument(a).toBinaryData()).isNull());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    if (size > (1 << 20))
        return 0;
    const ZByteArray bytes(reinterpret_cast<const char *>(data), int(size));

    const ZJsonDocument copied = ZJsonDocument::fromBinaryData(bytes);
    if (!copied.isNull()) {
        const ZByteArray back = copied.toBinaryData();
        FUZZ_CHECK(back.size() <= bytes.size());
        FUZZ_CHECK(memcmp(back.constData(), bytes.constData(), size_t(back.size())) == 0);
        exercise(copied);
    }

    // In place: the buffer ends where the input ends, so any over-read is caught.
    void *raw = malloc(size ? size : 1);
    memcpy(raw, data, size);
    {
        const ZJsonDocument inPlace = ZJsonDocument::fromRawData(static_cast<const char *>(raw), int(size));
        FUZZ_CHECK(inPlace.isNull() == copied.isNull());
        if (!inPlace.isNull())
            exercise(inPlace);
    }
    FUZZ_CHECK(memcmp(raw, data, size) == 0);
    free(raw);
    return 0;
}
