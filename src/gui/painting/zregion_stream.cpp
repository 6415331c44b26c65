// The stream form of a region: one length-prefixed block holding a small program of records.

#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "corelib/io/ziodevice.h"
#include "corelib/text/zbytearray.h"
#include "gui/painting/zpolygon.h"
#include "gui/painting/zregion.h"

#include <vector>

namespace {

enum Code { RectCode = 1, EllipseCode, PolygonCode, WindingPolygonCode, TranslateCode,
            UnionCode, IntersectCode, SubtractCode, XorCode, RectsCode };

const zuint32 NullBlock = 0xffffffffu;

// One block being decoded. Nested operand blocks are views into the outer buffer, so deep
// nesting costs a frame each and no copies.
struct Frame
{
    const char *data;
    int size;
    zint64 pos = 0;
    bool failed = false;
    int records = 0;
    int op = 0;
    int stage = 0; // 1: decoding the first operand, 2: the second
    const char *second = nullptr;
    int secondSize = 0;
    ZRegion first;
    ZRegion result;

    Frame(const char *d, int n) : data(d), size(n) {}
};

// Reads a length-prefixed block as a view into data; a block that overruns is empty.
void readBlock(ZDataStream &ds, const char *data, int size, const char **view, int *viewSize)
{
    *view = nullptr;
    *viewSize = 0;
    zuint32 len = 0;
    ds >> len;
    if (ds.status() != ZDataStream::Ok || len == NullBlock)
        return;
    const zint64 pos = ds.device()->pos();
    if (zint64(len) > size - pos) {
        ds.skipRawData(int(size - pos));
        ds.setStatus(ZDataStream::ReadPastEnd);
        return;
    }
    ds.skipRawData(int(len));
    *view = data + pos;
    *viewSize = int(len);
}

// Unions go in place: the first operand is unshared here, so nothing is copied.
ZRegion combine(int op, ZRegion a, const ZRegion &b)
{
    switch (op) {
    case UnionCode:
        a += b;
        return a;
    case IntersectCode:
        return a.intersected(b);
    case SubtractCode:
        return a.subtracted(b);
    default:
        return a.xored(b);
    }
}

} // namespace

ZDataStream &operator<<(ZDataStream &s, const ZRegion &r)
{
    const ZVector<ZRect> a = r.rects();
    const int n = a.size();
    if (n == 0) {
        s << zuint32(0);
    } else if (s.version() == 1) {
        // Each union record's first operand is the block of the records before it.
        for (int i = n - 1; i > 0; --i)
            s << zuint32(24 * i + 12) << zint32(UnionCode);
        for (const ZRect &rect : a)
            s << zuint32(12) << zint32(RectCode) << rect;
    } else {
        s << zuint32(16 * n + 8) << zint32(RectsCode) << zuint32(n);
        for (const ZRect &rect : a)
            s << rect;
    }
    return s;
}

ZDataStream &operator>>(ZDataStream &s, ZRegion &r)
{
    ZByteArray b;
    s >> b;
    r.exec(b, s.version(), s.byteOrder());
    return s;
}

// Nested operands are decoded on a heap stack, not by recursion: a version-1 stream nests
// one level per rectangle.
void ZRegion::exec(const ZByteArray &buffer, int ver, int byteOrder)
{
    std::vector<Frame> stack;
    stack.emplace_back(buffer.constData(), buffer.size());
    ZRegion finished;
    while (!stack.empty()) {
        Frame &f = stack.back();
        if (f.stage == 1) {
            f.first = std::move(finished);
            f.stage = 2;
            const char *data = f.second;
            const int size = f.secondSize;
            stack.emplace_back(data, size);
            continue;
        }
        if (f.stage == 2) {
            f.result = combine(f.op, std::move(f.first), finished);
            f.stage = 0;
        }

        const ZByteArray view = ZByteArray::fromRawData(f.data, f.size);
        ZDataStream ds(view);
        if (ver)
            ds.setVersion(ver);
        ds.setByteOrder(ZDataStream::ByteOrder(byteOrder));
        if (f.pos)
            ds.device()->seek(f.pos);
        bool pushed = false;
        const char *firstData = nullptr;
        int firstSize = 0;
        while (!f.failed && !ds.atEnd()) {
            zint32 code = 0;
            ds >> code;
            if (ds.status() != ZDataStream::Ok)
                break;
            if (f.records > 0 && code != TranslateCode)
                zWarning("ZRegion::exec: Internal error");
            ++f.records;
            switch (code) {
            case RectCode:
            case EllipseCode: {
                ZRect rect;
                ds >> rect;
                f.result = ZRegion(rect, code == EllipseCode ? Ellipse : Rectangle);
                break;
            }
            case PolygonCode:
            case WindingPolygonCode: {
                ZPolygon polygon;
                ds >> polygon;
                f.result = ZRegion(polygon, code == WindingPolygonCode ? Zo::WindingFill
                                                                       : Zo::OddEvenFill);
                break;
            }
            case TranslateCode: {
                ZPoint p;
                ds >> p;
                f.result.translate(p.x(), p.y());
                break;
            }
            case UnionCode:
            case IntersectCode:
            case SubtractCode:
            case XorCode: {
                readBlock(ds, f.data, f.size, &firstData, &firstSize);
                readBlock(ds, f.data, f.size, &f.second, &f.secondSize);
                f.op = code;
                f.stage = 1;
                f.pos = ds.device()->pos();
                f.failed = ds.status() != ZDataStream::Ok;
                pushed = true;
                break;
            }
            case RectsCode: {
                zuint32 n = 0;
                ds >> n;
                for (zuint32 i = 0; i < n && ds.status() == ZDataStream::Ok; ++i) {
                    ZRect rect;
                    ds >> rect;
                    if (ds.status() == ZDataStream::Ok)
                        f.result += ZRegion(rect);
                }
                break;
            }
            default:
                break;
            }
            if (pushed || ds.status() != ZDataStream::Ok)
                break;
        }
        if (pushed) {
            stack.emplace_back(firstData, firstSize);
            continue;
        }
        finished = std::move(f.result);
        stack.pop_back();
    }
    *this = finished;
}
