#ifndef ZUUID_H
#define ZUUID_H

// A 128-bit identifier in the layout and text form of RFC 4122: a plain value with
// no sharing.

#include "corelib/global/zglobal.h"
#include "corelib/global/ztypeinfo.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"

class ZDataStream;
class ZDebug;

class Z_CORE_EXPORT ZUuid
{
public:
    enum Variant {
        VariantUnknown = -1,
        VariantNcs = 0,
        VariantDce = 2,
        VariantMicrosoft = 6,
        VariantReserved = 7
    };

    enum Version {
        VersionUnknown = -1,
        VersionTime = 1,
        VersionEmbeddedPosix = 2,
        VersionMd5 = 3,
        VersionRandom = 4,
        VersionSha1 = 5
    };

    ZUuid() : data1(0), data2(0), data3(0), data4{0, 0, 0, 0, 0, 0, 0, 0} {}
    ZUuid(uint l, ushort w1, ushort w2, uchar b1, uchar b2, uchar b3, uchar b4, uchar b5,
          uchar b6, uchar b7, uchar b8)
        : data1(l), data2(w1), data3(w2), data4{b1, b2, b3, b4, b5, b6, b7, b8}
    {
    }
    // Malformed text gives the null identifier.
    ZUuid(const ZString &text);
    ZUuid(const ZByteArray &text);
    ZUuid(const char *text);

    ZString toString() const;
    ZByteArray toByteArray() const;
    ZByteArray toRfc4122() const;
    // Anything but exactly 16 bytes gives the null identifier.
    static ZUuid fromRfc4122(const ZByteArray &bytes);

    bool isNull() const;
    Variant variant() const;
    Version version() const;

    bool operator==(const ZUuid &other) const;
    bool operator!=(const ZUuid &other) const { return !(*this == other); }
    bool operator<(const ZUuid &other) const;
    bool operator>(const ZUuid &other) const { return other < *this; }

    static ZUuid createUuid();
    static ZUuid createUuidV3(const ZUuid &ns, const ZByteArray &baseData);
    static ZUuid createUuidV5(const ZUuid &ns, const ZByteArray &baseData);
    static ZUuid createUuidV3(const ZUuid &ns, const ZString &baseData)
    {
        return createUuidV3(ns, baseData.toUtf8());
    }
    static ZUuid createUuidV5(const ZUuid &ns, const ZString &baseData)
    {
        return createUuidV5(ns, baseData.toUtf8());
    }

    uint data1;
    ushort data2;
    ushort data3;
    uchar data4[8];
};
Z_DECLARE_TYPEINFO(ZUuid, Z_PLAIN_TYPE);

static_assert(sizeof(ZUuid) == 16, "ZUuid is the 16 bytes of its fields, no padding");

Z_CORE_EXPORT ZDataStream &operator<<(ZDataStream &out, const ZUuid &id);
Z_CORE_EXPORT ZDataStream &operator>>(ZDataStream &in, ZUuid &id);
Z_CORE_EXPORT ZDebug operator<<(ZDebug dbg, const ZUuid &id);

Z_CORE_EXPORT uint zHash(const ZUuid &uuid, uint seed = 0) noexcept;

#endif // ZUUID_H
