#include "corelib/kernel/zmetatype.h"
#include "corelib/kernel/zmetatype_p.h"
#include "corelib/kernel/zvariant.h"

#include "corelib/io/zdatastream.h"
#include "corelib/io/zurl.h"
#include "corelib/plugin/zuuid.h"
#include "corelib/thread/zreadwritelock.h"
#include "corelib/text/zchar.h"
#include "corelib/text/zlocale.h"
#include "corelib/text/zregexp.h"
#include "corelib/text/zregularexpression.h"
#include "corelib/text/zstring.h"
#include "corelib/text/zstringlist.h"
#include "corelib/tools/zbitarray.h"
#include "corelib/time/zdatetime.h"
#include "corelib/tools/zeasingcurve.h"
#include "corelib/tools/zline.h"
#include "corelib/tools/zpoint.h"
#include "corelib/tools/zrect.h"
#include "corelib/tools/zsize.h"
#include "corelib/tools/zvector.h"

// Built-in ids stream through the fixed switch below, GUI and widgets ids through their
// helper tables, custom ids through the operators registered for them.

namespace {

template <typename T> inline void saveAs(ZDataStream &s, const void *data)
{
    s << *static_cast<const T *>(data);
}

template <typename T> inline void loadAs(ZDataStream &s, void *data)
{
    s >> *static_cast<T *>(data);
}

// An element takes at least one byte, so a count from the stream never earns more room
// than the bytes that are left.
int trustedCount(ZDataStream &s, zuint32 count)
{
    zint64 left = 0;
    if (ZIODevice *dev = s.device())
        left = dev->bytesAvailable();
    return int(zMin<zint64>(zint64(count), zMax<zint64>(left, 0)));
}

template <typename T>
void saveList(ZDataStream &s, const ZList<T> &list)
{
    s << zuint32(list.size());
    for (const T &v : list)
        s << v;
}

template <typename T>
void loadList(ZDataStream &s, ZList<T> &list)
{
    list.clear();
    zuint32 count;
    s >> count;
    list.reserve(trustedCount(s, count));
    for (zuint32 i = 0; i < count; ++i) {
        T v;
        s >> v;
        list.append(v);
        if (s.atEnd())
            break;
    }
}

// Entries go out from the last to the first, so that a reader that inserts each one in
// front of its equal keys rebuilds the same order.
template <typename Container>
void saveAssociative(ZDataStream &s, const Container &c)
{
    s << zuint32(c.size());
    typename Container::const_iterator it = c.constEnd();
    const typename Container::const_iterator begin = c.constBegin();
    while (it != begin) {
        --it;
        s << it.key() << it.value();
    }
}

template <typename Container>
void loadAssociative(ZDataStream &s, Container &c)
{
    const ZDataStream::Status oldStatus = s.status();
    s.resetStatus();
    c.clear();
    zuint32 count;
    s >> count;
    for (zuint32 i = 0; i < count; ++i) {
        if (s.status() != ZDataStream::Ok)
            break;
        ZString key;
        ZVariant value;
        s >> key >> value;
        c.insertMulti(key, value);
    }
    if (s.status() != ZDataStream::Ok)
        c.clear();
    if (oldStatus != ZDataStream::Ok) {
        s.resetStatus();
        s.setStatus(oldStatus);
    }
}

enum Direction { Save, Load };

// Returns whether the id has a core stream form; `save` chooses the direction.
bool streamCore(ZDataStream &s, int type, const void *in, void *out, Direction dir)
{
    const bool saving = dir == Save;
#define Z_STREAM_AS(T) \
    if (saving) saveAs<T>(s, in); else loadAs<T>(s, out); \
    return true
    switch (type) {
    case ZMetaType::Bool:
        if (saving) {
            s << zint8(*static_cast<const bool *>(in) ? 1 : 0);
        } else {
            zint8 b;
            s >> b;
            *static_cast<bool *>(out) = b != 0;
        }
        return true;
    case ZMetaType::Int: Z_STREAM_AS(zint32);
    case ZMetaType::UInt: Z_STREAM_AS(zuint32);
    case ZMetaType::LongLong: Z_STREAM_AS(zint64);
    case ZMetaType::ULongLong: Z_STREAM_AS(zuint64);
    case ZMetaType::Double: Z_STREAM_AS(double);
    case ZMetaType::Float: Z_STREAM_AS(float);
    case ZMetaType::Short: Z_STREAM_AS(zint16);
    case ZMetaType::UShort: Z_STREAM_AS(zuint16);
    case ZMetaType::UChar: Z_STREAM_AS(zuint8);
    case ZMetaType::SChar: Z_STREAM_AS(zint8);
    case ZMetaType::Char:
        if (saving) {
            s << zint8(*static_cast<const char *>(in));
        } else {
            zint8 c;
            s >> c;
            *static_cast<char *>(out) = char(c);
        }
        return true;
    // long and ulong are 64-bit here and travel whole.
    case ZMetaType::Long:
        if (saving) {
            s << zint64(*static_cast<const long *>(in));
        } else {
            zint64 v;
            s >> v;
            *static_cast<long *>(out) = long(v);
        }
        return true;
    case ZMetaType::ULong:
        if (saving) {
            s << zuint64(*static_cast<const ulong *>(in));
        } else {
            zuint64 v;
            s >> v;
            *static_cast<ulong *>(out) = ulong(v);
        }
        return true;
    case ZMetaType::ZChar: Z_STREAM_AS(ZChar);
    case ZMetaType::ZString: Z_STREAM_AS(ZString);
    case ZMetaType::ZByteArray: Z_STREAM_AS(ZByteArray);
    case ZMetaType::ZBitArray: Z_STREAM_AS(ZBitArray);
    case ZMetaType::ZDate: Z_STREAM_AS(ZDate);
    case ZMetaType::ZTime: Z_STREAM_AS(ZTime);
    case ZMetaType::ZDateTime: Z_STREAM_AS(ZDateTime);
    case ZMetaType::ZLocale: Z_STREAM_AS(ZLocale);
    case ZMetaType::ZRegExp: Z_STREAM_AS(ZRegExp);
    case ZMetaType::ZRegularExpression: Z_STREAM_AS(ZRegularExpression);
    case ZMetaType::ZUrl: Z_STREAM_AS(ZUrl);
    case ZMetaType::ZUuid: Z_STREAM_AS(ZUuid);
    case ZMetaType::ZRect: Z_STREAM_AS(ZRect);
    case ZMetaType::ZRectF: Z_STREAM_AS(ZRectF);
    case ZMetaType::ZSize: Z_STREAM_AS(ZSize);
    case ZMetaType::ZSizeF: Z_STREAM_AS(ZSizeF);
    case ZMetaType::ZLine: Z_STREAM_AS(ZLine);
    case ZMetaType::ZLineF: Z_STREAM_AS(ZLineF);
    case ZMetaType::ZPoint: Z_STREAM_AS(ZPoint);
    case ZMetaType::ZPointF: Z_STREAM_AS(ZPointF);
    case ZMetaType::ZEasingCurve: Z_STREAM_AS(ZEasingCurve);
    case ZMetaType::ZVariant: Z_STREAM_AS(ZVariant);
    case ZMetaType::ZVariantList:
        if (saving)
            saveList(s, *static_cast<const ZVariantList *>(in));
        else
            loadList(s, *static_cast<ZVariantList *>(out));
        return true;
    case ZMetaType::ZStringList:
        if (saving)
            saveList<ZString>(s, *static_cast<const ZStringList *>(in));
        else
            loadList<ZString>(s, *static_cast<ZStringList *>(out));
        return true;
    case ZMetaType::ZVariantMap:
        if (saving)
            saveAssociative(s, *static_cast<const ZVariantMap *>(in));
        else
            loadAssociative(s, *static_cast<ZVariantMap *>(out));
        return true;
    case ZMetaType::ZVariantHash:
        if (saving)
            saveAssociative(s, *static_cast<const ZVariantHash *>(in));
        else
            loadAssociative(s, *static_cast<ZVariantHash *>(out));
        return true;
    default:
        // Not streamable: pointers, void, model indexes and the JSON types.
        return false;
    }
#undef Z_STREAM_AS
}

const ZMetaTypeInterface *helperEntry(int type)
{
    if (type >= ZMetaType::FirstGuiType && type <= ZMetaType::LastGuiType) {
        const ZMetaTypeInterface *table = zMetaTypeGuiHelper;
        return table ? &table[type - ZMetaType::FirstGuiType] : nullptr;
    }
    if (type == ZMetaType::FirstWidgetsType) {
        const ZMetaTypeInterface *table = zMetaTypeWidgetsHelper;
        return table ? &table[0] : nullptr;
    }
    return nullptr;
}

// Copies the custom type's operators out under the read lock; they run without it.
bool customOperators(int type, ZMetaType::SaveOperator *saveOp, ZMetaType::LoadOperator *loadOp)
{
    ZMetaTypeInterface record{};
    if (!ZMetaTypeInternal::customInterface(type, &record))
        return false;
    *saveOp = record.saveOp;
    *loadOp = record.loadOp;
    return true;
}

} // namespace

bool ZMetaType::save(::ZDataStream &stream, int type, const void *data)
{
    if (!data || !isRegistered(type))
        return false;
    if (type < User) {
        if (const ZMetaTypeInterface *entry = helperEntry(type)) {
            if (!entry->saveOp)
                return false;
            entry->saveOp(stream, data);
            return true;
        }
        return streamCore(stream, type, data, nullptr, Save);
    }
    SaveOperator saveOp = nullptr;
    LoadOperator loadOp = nullptr;
    if (!customOperators(type, &saveOp, &loadOp) || !saveOp)
        return false;
    saveOp(stream, data);
    return true;
}

bool ZMetaType::load(::ZDataStream &stream, int type, void *data)
{
    if (!data || !isRegistered(type))
        return false;
    if (type < User) {
        if (const ZMetaTypeInterface *entry = helperEntry(type)) {
            if (!entry->loadOp)
                return false;
            entry->loadOp(stream, data);
            return true;
        }
        return streamCore(stream, type, nullptr, data, Load);
    }
    SaveOperator saveOp = nullptr;
    LoadOperator loadOp = nullptr;
    if (!customOperators(type, &saveOp, &loadOp) || !loadOp)
        return false;
    loadOp(stream, data);
    return true;
}

void ZMetaType::registerStreamOperators(int type, SaveOperator saveOp, LoadOperator loadOp)
{
    if (type < User)
        return;
    ZReadWriteLock *lock = ZMetaTypeInternal::customTypesLock();
    ZVector<ZCustomTypeRecord> *table = ZMetaTypeInternal::customTypes();
    if (!lock || !table)
        return;
    ZWriteLocker locker(lock);
    const int pos = type - User;
    if (pos >= table->size())
        return;
    ZCustomTypeRecord &record = (*table)[pos];
    record.saveOp = saveOp;
    record.loadOp = loadOp;
}

void ZMetaType::registerStreamOperators(const char *typeName, SaveOperator saveOp,
                                        LoadOperator loadOp)
{
    registerStreamOperators(type(typeName), saveOp, loadOp);
}
