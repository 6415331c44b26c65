// Brushes and pens from untrusted input: the data-stream forms of every version. Whatever
// reads without error must print, write, and read back to an equal brush and pen.

#include "fuzz_common.h"

#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "gui/image/zimage.h"
#include "gui/painting/zpen.h"

#include <cmath>
#include <cstdint>

namespace {

ZByteArray write(const ZBrush &brush, const ZPen &pen, int version)
{
    ZByteArray bytes;
    ZDataStream out(&bytes, ZIODevice::WriteOnly);
    out.setVersion(version);
    out << brush << pen;
    return bytes;
}

// Texture brushes compare their images by identity: a read makes a new image.
bool sameBrush(const ZBrush &a, const ZBrush &b)
{
    if (a.style() == Zo::TexturePattern && b.style() == Zo::TexturePattern) {
        ZBrush a2 = a, b2 = b;
        a2.setTextureImage(ZImage(1, 1, ZImage::Format_RGB32));
        b2.setTextureImage(a2.textureImage());
        return a2 == b2 && a.textureImage() == b.textureImage();
    }
    return a == b;
}

bool hasNaN(const ZTransform &t)
{
    const double m[] = {t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(),
                        t.m31(), t.m32(), t.m33()};
    for (double v : m) {
        if (std::isnan(v))
            return true;
    }
    return false;
}

// setColorAt puts a NaN position first, so each read of such stops may reorder them.
bool hasNaNStop(const ZBrush &b)
{
    if (const ZGradient *g = b.gradient()) {
        for (const ZGradientStop &stop : g->stops()) {
            if (std::isnan(stop.first))
                return true;
        }
    }
    return false;
}

// NaN anywhere makes equality false; shared records and vectors compare equal by identity,
// so a copy does not show it.
bool hasNaN(const ZBrush &b)
{
    if (hasNaN(b.transform()) || hasNaNStop(b))
        return true;
    if (const ZGradient *g = b.gradient()) {
        double v[5] = {0, 0, 0, 0, 0};
        if (g->type() == ZGradient::LinearGradient) {
            const auto *lg = static_cast<const ZLinearGradient *>(g);
            v[0] = lg->start().x(), v[1] = lg->start().y();
            v[2] = lg->finalStop().x(), v[3] = lg->finalStop().y();
        } else if (g->type() == ZGradient::RadialGradient) {
            const auto *rg = static_cast<const ZRadialGradient *>(g);
            v[0] = rg->center().x(), v[1] = rg->center().y();
            v[2] = rg->focalPoint().x(), v[3] = rg->focalPoint().y(), v[4] = rg->radius();
        } else if (g->type() == ZGradient::ConicalGradient) {
            const auto *cg = static_cast<const ZConicalGradient *>(g);
            v[0] = cg->center().x(), v[1] = cg->center().y(), v[2] = cg->angle();
        }
        for (double d : v) {
            if (std::isnan(d))
                return true;
        }
    }
    return false;
}

bool hasNaN(const ZPen &p)
{
    if (std::isnan(p.widthF()) || std::isnan(p.miterLimit()) || std::isnan(p.dashOffset())
        || hasNaN(p.brush()))
        return true;
    for (double v : p.dashPattern()) {
        if (std::isnan(v))
            return true;
    }
    return false;
}

bool isGradient(const ZBrush &b)
{
    return b.style() == Zo::LinearGradientPattern || b.style() == Zo::RadialGradientPattern
           || b.style() == Zo::ConicalGradientPattern;
}

// A radial gradient is read through the constructor that pulls the focal point inside the
// circle; each read moves a focal point found outside it (always, for a negative radius).
ZBrush asRead(const ZBrush &b)
{
    if (b.style() != Zo::RadialGradientPattern)
        return b;
    ZRadialGradient g = *static_cast<const ZRadialGradient *>(b.gradient());
    g.setFocalPoint(ZRadialGradient(g.center(), g.radius(), g.focalPoint()).focalPoint());
    ZBrush read(g);
    read.setTransform(b.transform());
    return read;
}

ZPen asRead(const ZPen &p)
{
    ZPen read = p;
    read.setBrush(asRead(p.brush()));
    return read;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    FuzzInput input(data, size);
    const int version = input.byte() % 20 + 1;
    const ZByteArray bytes = input.bytes(input.remaining());

    ZBrush brush;
    ZPen pen;
    ZDataStream in(bytes);
    in.setVersion(version);
    in >> brush >> pen;
    if (in.status() != ZDataStream::Ok)
        return 0;

    (void)brush.isOpaque();
    (void)zo_isExtendedRadialGradient(brush);
    (void)pen.dashPattern();
    ZString text;
    {
        ZDebug dbg(&text);
        dbg << brush << pen;
    }
    FUZZ_CHECK(text.startsWith(ZLatin1String("ZBrush(")));

    const ZByteArray written = write(brush, pen, version);
    ZBrush brush2;
    ZPen pen2;
    ZDataStream in2(written);
    in2.setVersion(version);
    in2 >> brush2 >> pen2;
    FUZZ_CHECK(in2.status() == ZDataStream::Ok);
    FUZZ_CHECK(in2.atEnd());
    // What was read once writes the same bytes again, NaNs included, but for the focal
    // point the read moves; NaN stop positions may come back in another order, so only the
    // length holds for them.
    const ZBrush brushRead = asRead(brush);
    const ZPen penRead = asRead(pen);
    const ZByteArray rewritten = write(brush2, pen2, version);
    if (hasNaNStop(brush) || hasNaNStop(pen.brush()))
        FUZZ_CHECK(rewritten.size() == written.size());
    else
        FUZZ_CHECK(rewritten == write(brushRead, penRead, version));
    // Values without NaN read back equal, except what the version cannot hold: gradients
    // before version 7 are written as no fill.
    if (!hasNaN(brush)) {
        const ZBrush expected = version < 7 && isGradient(brush)
                                    ? ZBrush(brush.color(), Zo::NoBrush) : brushRead;
        FUZZ_CHECK(sameBrush(brush2, expected));
    }
    if (!hasNaN(pen))
        FUZZ_CHECK(pen2 == penRead);
    return 0;
}
