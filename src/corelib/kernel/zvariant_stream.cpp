#include "corelib/kernel/zvariant.h"

#include "corelib/global/zlogging.h"
#include "corelib/io/zdatastream.h"

// The stream form of a variant: the type as 32 bits, the null flag (version 8 on), the
// type name for custom types, then the value in its type's own form. Versions below 13
// number the types differently; both directions translate here.

namespace {

// Streams below version 7: the stream type indexes this table of current ids.
const int OldestTypes[] = {
    ZMetaType::UnknownType, ZMetaType::ZVariantMap, ZMetaType::ZVariantList,
    ZMetaType::ZString, ZMetaType::ZStringList, ZMetaType::ZFont, ZMetaType::ZPixmap,
    ZMetaType::ZBrush, ZMetaType::ZRect, ZMetaType::ZSize, ZMetaType::ZColor,
    ZMetaType::ZPalette, 0, ZMetaType::ZIcon, ZMetaType::ZPoint, ZMetaType::ZImage,
    ZMetaType::Int, ZMetaType::UInt, ZMetaType::Bool, ZMetaType::Double, 0,
    ZMetaType::ZPolygon, ZMetaType::ZRegion, ZMetaType::ZBitmap, ZMetaType::ZCursor,
    ZMetaType::ZSizePolicy, ZMetaType::ZDate, ZMetaType::ZTime, ZMetaType::ZDateTime,
    ZMetaType::ZByteArray, ZMetaType::ZBitArray, ZMetaType::ZKeySequence, ZMetaType::ZPen,
    ZMetaType::LongLong, ZMetaType::ULongLong, ZMetaType::ZEasingCurve
};
const int OldestTypeCount = int(sizeof OldestTypes / sizeof OldestTypes[0]);
static_assert(sizeof OldestTypes / sizeof OldestTypes[0] == 36, "the oldest table has 36 entries");

// The stream type that versions 7 to 12 use for a current id; 127 marks a named type.
const zuint32 OldCustomMarker = 127;

zuint32 intermediateStreamType(int id)
{
    if (id >= 31 && id <= 48)
        return zuint32(id + 97);
    if (id >= 75 && id <= 85)
        return zuint32(id + 1);
    if (id == ZMetaType::ZSizePolicy)
        return 75;
    if (id == ZMetaType::ZPolygonF || id >= ZMetaType::User)
        return OldCustomMarker;
    return zuint32(id);
}

int intermediateCurrentId(zuint32 t)
{
    if (t == OldCustomMarker)
        return ZMetaType::User;
    if (t >= 128 && t != zuint32(ZMetaType::User))
        return int(t - 97);
    if (t == 75)
        return ZMetaType::ZSizePolicy;
    if (t >= 76 && t <= 86)
        return int(t - 1);
    return int(t);
}

} // namespace

void ZVariant::save(ZDataStream &s) const
{
    const int recordId = userType();
    zuint32 typeId = zuint32(type());
    bool namedOldType = false;
    if (s.version() < 7) {
        int index = -1;
        for (int i = 0; i < OldestTypeCount; ++i) {
            if (OldestTypes[i] == int(typeId)) {
                index = i;
                break;
            }
        }
        if (index < 0) {
            ZVariant().save(s);
            return;
        }
        typeId = zuint32(index);
    } else if (s.version() < 13) {
        namedOldType = recordId == ZMetaType::ZPolygonF;
        typeId = intermediateStreamType(int(typeId));
    }
    s << typeId;
    if (s.version() >= 8)
        s << bool(d.is_null);
    if (recordId >= ZMetaType::User || namedOldType)
        s << ZMetaType::typeName(recordId);
    if (recordId == Invalid) {
        if (s.version() < 13)
            s << ZString();
        return;
    }
    if (!ZMetaType::save(s, recordId, constData())) {
        zWarning("ZVariant::save: unable to save type '%s' (type id: %d).\n",
                 ZMetaType::typeName(recordId), recordId);
    }
}

void ZVariant::load(ZDataStream &s)
{
    clear();

    zuint32 streamType;
    s >> streamType;
    int id;
    if (s.version() < 7) {
        if (streamType >= zuint32(OldestTypeCount))
            return;
        id = OldestTypes[streamType];
    } else if (s.version() < 13) {
        id = intermediateCurrentId(streamType);
    } else {
        id = int(streamType);
    }
    if (id < 0 || id > int(LastType)) {
        s.setStatus(ZDataStream::ReadCorruptData);
        return;
    }

    bool isNull = false;
    if (s.version() >= 8) {
        zint8 flag;
        s >> flag;
        isNull = (flag & 1) != 0;
    }
    if (id == ZMetaType::User) {
        ZByteArray name;
        s >> name;
        id = ZMetaType::type(name.constData());
        if (id == ZMetaType::UnknownType) {
            s.setStatus(ZDataStream::ReadCorruptData);
            return;
        }
    }

    create(id, nullptr);
    d.is_null = isNull;

    if (d.type == Invalid) {
        if (s.version() < 13) {
            ZString dropped;
            s >> dropped;
        }
        d.is_null = isNull;
        return;
    }

    if (!ZMetaType::load(s, int(d.type), data())) {
        s.setStatus(ZDataStream::ReadCorruptData);
        zWarning("ZVariant::load: unable to load type %d.", int(d.type));
    }
}

ZDataStream &operator>>(ZDataStream &s, ZVariant &p)
{
    p.load(s);
    return s;
}

ZDataStream &operator<<(ZDataStream &s, const ZVariant &p)
{
    p.save(s);
    return s;
}

ZDataStream &operator>>(ZDataStream &s, ZVariant::Type &p)
{
    zuint32 u;
    s >> u;
    p = ZVariant::Type(u);
    return s;
}

ZDataStream &operator<<(ZDataStream &s, const ZVariant::Type p)
{
    return s << zuint32(p);
}
