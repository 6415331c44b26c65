// Data-stream readers of every streamed type over outside bytes. A read must never crash
// or allocate far beyond its input, and a value that was read cleanly must write back to
// bytes that read and write again to the same bytes.
//
// Input: a type selector byte, a settings byte (bits 0-2 pick the version, bit 3 the
// byte order, bit 4 the precision), then the stream's bytes.

#include "fuzz_common.h"

#include "corelib/io/zdatastream.h"
#include "corelib/kernel/zmetaobjectbuilder_p.h"
#include "corelib/kernel/zmetatype.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/text/zchar.h"
#include "corelib/text/zstringlist.h"
#include "corelib/tools/zbitarray.h"
#include "corelib/tools/zline.h"
#include "corelib/tools/zmap.h"
#include "corelib/tools/zmargins.h"
#include "corelib/tools/zpoint.h"
#include "corelib/tools/zrect.h"
#include "corelib/tools/zsize.h"

#include <cstdint>
#include <functional>

namespace {

const int Versions[] = {1, 2, 5, 6, 7, 12, 13, 15};

struct Settings
{
    int version;
    ZDataStream::ByteOrder order;
    ZDataStream::FloatingPointPrecision precision;

    void apply(ZDataStream &s) const
    {
        s.setVersion(version);
        s.setByteOrder(order);
        s.setFloatingPointPrecision(precision);
    }
};

template <typename T>
ZByteArray writeValue(const T &v, const Settings &settings)
{
    ZByteArray out;
    ZDataStream s(&out, ZIODevice::WriteOnly);
    settings.apply(s);
    s << v;
    FUZZ_CHECK(s.status() == ZDataStream::Ok);
    return out;
}

// Reads one T; when that went cleanly, checks that writing is stable under a re-read.
template <typename T>
void readType(const ZByteArray &input, const Settings &settings, bool checkStable = true)
{
    ZDataStream s(input);
    settings.apply(s);
    T v;
    s >> v;
    if (s.status() != ZDataStream::Ok || !checkStable)
        return;
    const ZByteArray first = writeValue(v, settings);
    ZDataStream again(first);
    settings.apply(again);
    T w;
    again >> w;
    FUZZ_CHECK(again.status() == ZDataStream::Ok);
    FUZZ_CHECK(again.atEnd());
    FUZZ_CHECK(writeValue(w, settings) == first);
}

void readByMetaType(const ZByteArray &input, const Settings &settings, int type)
{
    ZDataStream s(input);
    settings.apply(s);
    void *value = ZMetaType::create(type);
    FUZZ_CHECK(value);
    ZMetaType::load(s, type, value);
    ZByteArray out;
    ZDataStream w(&out, ZIODevice::WriteOnly);
    settings.apply(w);
    ZMetaType::save(w, type, value);
    ZMetaType::destroy(type, value);
}

void readRaw(const ZByteArray &input, const Settings &settings, uint8_t how)
{
    ZDataStream s(input);
    settings.apply(s);
    if (how & 1) {
        char *p = nullptr;
        uint len = 0;
        s.readBytes(p, len);
        FUZZ_CHECK((p == nullptr) == (len == 0) || (p && len == 0));
        FUZZ_CHECK(len <= uint(input.size()));
        delete[] p;
    } else {
        const int skipped = s.skipRawData(int(input.size() / 2 + (how >> 1)));
        FUZZ_CHECK(skipped >= 0 && skipped <= input.size());
    }
}

void readBuilder(const ZByteArray &input, const Settings &settings)
{
    const ZMap<ZByteArray, const ZMetaObject *> none;
    ZDataStream s(input);
    settings.apply(s);
    ZMetaObjectBuilder b;
    b.deserialize(s, none);
    if (s.status() != ZDataStream::Ok)
        return;
    ZByteArray first;
    {
        ZDataStream w(&first, ZIODevice::WriteOnly);
        settings.apply(w);
        b.serialize(w);
    }
    ZDataStream again(first);
    settings.apply(again);
    ZMetaObjectBuilder c;
    c.deserialize(again, none);
    FUZZ_CHECK(again.status() == ZDataStream::Ok);
    ZByteArray second;
    {
        ZDataStream w(&second, ZIODevice::WriteOnly);
        settings.apply(w);
        c.serialize(w);
    }
    FUZZ_CHECK(second == first);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    FuzzInput in(data, size);
    const uint8_t selector = in.byte();
    const uint8_t bits = in.byte();
    const Settings settings = {
        Versions[bits & 7],
        (bits & 8) ? ZDataStream::LittleEndian : ZDataStream::BigEndian,
        (bits & 16) ? ZDataStream::SinglePrecision : ZDataStream::DoublePrecision,
    };
    const ZByteArray input = in.rest();

    switch (selector % 32) {
    case 0: readType<zint8>(input, settings); break;
    case 1: readType<zint16>(input, settings); break;
    case 2: readType<zint32>(input, settings); break;
    case 3: readType<zint64>(input, settings); break;
    case 4: readType<bool>(input, settings); break;
    case 5: readType<float>(input, settings); break;
    case 6: readType<double>(input, settings); break;
    case 7: readRaw(input, settings, uint8_t(selector >> 5)); break;
    case 8: readType<ZByteArray>(input, settings); break;
    case 9: readType<ZString>(input, settings); break;
    case 10: readType<ZChar>(input, settings); break;
    case 11: readType<ZBitArray>(input, settings); break;
    case 12: readType<ZPoint>(input, settings); break;
    case 13: readType<ZPointF>(input, settings); break;
    case 14: readType<ZSize>(input, settings); break;
    case 15: readType<ZSizeF>(input, settings); break;
    case 16: readType<ZRect>(input, settings); break;
    case 17: readType<ZRectF>(input, settings); break;
    case 18: readType<ZLine>(input, settings); break;
    case 19: readType<ZLineF>(input, settings); break;
    case 20: readType<ZMargins>(input, settings); break;
    case 21: readType<ZMarginsF>(input, settings); break;
    // Hashes may iterate in another order once rebuilt, so variants are only read.
    case 22: readType<ZVariant>(input, settings, false); break;
    case 23: readByMetaType(input, settings, ZMetaType::ZVariantList); break;
    case 24: readByMetaType(input, settings, ZMetaType::ZVariantMap); break;
    case 25: readByMetaType(input, settings, ZMetaType::ZVariantHash); break;
    case 26: readByMetaType(input, settings, ZMetaType::ZStringList); break;
    case 27: readByMetaType(input, settings, ZMetaType::Long); break;
    case 28: readBuilder(input, settings); break;
    case 29: {
        ZDataStream s(input);
        settings.apply(s);
        char *p = nullptr;
        s >> p;
        delete[] p;
        break;
    }
    default: readType<ZVariant>(input, settings, false); break;
    }
    return 0;
}
