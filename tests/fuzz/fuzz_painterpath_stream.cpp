// Painter paths from untrusted data streams. Whatever is read must leave a well-formed path
// (a leading move, whole curve triples, a subpath start on a move) that every query walks
// without faulting, and that writes back in a form reading again to the same path.

#include "fuzz_common.h"

#include "corelib/io/zdatastream.h"
#include "gui/painting/zpainterpath.h"
#include "gui/painting/zpainterpath_p.h"

#include <cstdint>

namespace {

void checkWellFormed(const ZPainterPath &p)
{
    const int n = p.elementCount();
    FUZZ_CHECK(n >= 1);
    FUZZ_CHECK(p.elementAt(0).type == ZPainterPath::MoveToElement);
    for (int i = 1; i < n; ++i) {
        const ZPainterPath::ElementType t = p.elementAt(i).type;
        FUZZ_CHECK(t >= ZPainterPath::MoveToElement && t <= ZPainterPath::CurveToDataElement);
        if (t == ZPainterPath::CurveToElement) {
            FUZZ_CHECK(i + 2 < n);
            FUZZ_CHECK(p.elementAt(i + 1).type == ZPainterPath::CurveToDataElement);
            FUZZ_CHECK(p.elementAt(i + 2).type == ZPainterPath::CurveToDataElement);
            i += 2;
        } else {
            FUZZ_CHECK(t != ZPainterPath::CurveToDataElement);
        }
    }
    const int start = p.d_func()->subpathStart;
    FUZZ_CHECK(start >= 0 && start < n);
    FUZZ_CHECK(p.elementAt(start).type == ZPainterPath::MoveToElement);
}

void exercise(const ZPainterPath &p)
{
    const ZRectF bounds = p.controlPointRect();
    (void)p.boundingRect();
    (void)p.contains(bounds.center());
    (void)p.contains(bounds.adjusted(1, 1, -1, -1));
    (void)p.intersects(ZRectF(0, 0, 10, 10));
    (void)p.toReversed();
    (void)p.toFillPolygons();
    (void)p.toFillPolygon();
    (void)p.percentAtLength(p.length() / 2);
    (void)p.pointAtPercent(0.5);
    (void)p.angleAtPercent(0.25);
    (void)p.slopeAtPercent(1);
    // The building rules still hold on top of what was read.
    ZPainterPath more = p;
    more.closeSubpath();
    more.lineTo(1, 2);
    more.cubicTo(3, 4, 5, 6, 7, 8);
    checkWellFormed(more);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    FuzzInput input(data, size);
    const uint8_t mode = input.byte();
    const ZByteArray bytes = input.rest();
    ZPainterPath path;
    ZDataStream in(bytes);
    if (mode & 1)
        in.setByteOrder(ZDataStream::LittleEndian);
    const bool single = mode & 2;
    if (single)
        in.setFloatingPointPrecision(ZDataStream::SinglePrecision);
    in >> path;
    if (path.elementCount() == 0)
        return 0;
    checkWellFormed(path);
    exercise(path);
    if (single)
        return 0; // doubles narrowed to floats need not survive the trip back
    ZByteArray written;
    {
        ZDataStream out(&written, ZIODevice::WriteOnly);
        out << path;
    }
    ZPainterPath again;
    ZDataStream in2(written);
    in2 >> again;
    FUZZ_CHECK(in2.status() == ZDataStream::Ok);
    FUZZ_CHECK(again.elementCount() == path.elementCount() || path.isEmpty());
    if (!path.isEmpty()) {
        for (int i = 0; i < path.elementCount(); ++i) {
            FUZZ_CHECK(again.elementAt(i).type == path.elementAt(i).type);
            FUZZ_CHECK(again.elementAt(i).x == path.elementAt(i).x);
            FUZZ_CHECK(again.elementAt(i).y == path.elementAt(i).y);
        }
        FUZZ_CHECK(again.fillRule() == path.fillRule());
        FUZZ_CHECK(again.d_func()->subpathStart == path.d_func()->subpathStart);
    }
    return 0;
}
