// Brushes and pens from untrusted input: the data-stream forms of every version. Whatever
// reads without error must print, write, and read back to an equal brush and pen.

#include "fuzz_common.h"

#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "gui/image/zimage.h"
#include "gui/painting/zpen.h"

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
    // What was read once writes the same bytes again, NaNs included.
    FUZZ_CHECK(write(brush2, pen2, version) == written);
    // Values that equal a copy of themselves in another record (no NaN inside) read back
    // equal.
    ZBrush brushCopy = brush;
    brushCopy.setColor(brush.color());
    if (sameBrush(brushCopy, brush))
        FUZZ_CHECK(sameBrush(brush2, brush));
    ZPen penCopy = pen;
    penCopy.setMiterLimit(pen.miterLimit());
    if (penCopy == pen)
        FUZZ_CHECK(pen2 == pen);
    return 0;
}
