// Colours from untrusted input: the data-stream forms of every version, and names and #
// forms through setNamedColor. Whatever is read must convert, derive and print without
// faulting, and write back in a form that reads again to the same colour.

#include "fuzz_common.h"

#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "gui/painting/zcolor.h"

#include <cstdint>

namespace {

void exercise(const ZColor &c)
{
    const ZColor rgb = c.toRgb();
    (void)c.toHsv().toHsl().toCmyk().rgba();
    (void)c.light(150).dark(300).name(ZColor::HexArgb);
    (void)rgb.light(40);
    int h = 0, s = 0, v = 0, a = 0;
    c.getHsv(&h, &s, &v, &a);
    FUZZ_CHECK(h >= -1 && h < 656);
    c.getHsl(&h, &s, &v, &a);
    ZString text;
    {
        ZDebug dbg(&text);
        dbg << c;
    }
    FUZZ_CHECK(text.startsWith(ZLatin1String("ZColor(")));
}

void fromStream(FuzzInput &input)
{
    const int version = input.byte() % 20 + 1;
    const ZByteArray bytes = input.bytes(input.remaining());
    ZColor color;
    ZDataStream in(bytes);
    in.setVersion(version);
    in >> color;
    if (in.status() != ZDataStream::Ok)
        return;
    exercise(color);
    ZByteArray written;
    {
        ZDataStream out(&written, ZIODevice::WriteOnly);
        out.setVersion(version);
        out << color;
    }
    // From version 7 on the fields are kept verbatim.
    if (version >= 7)
        FUZZ_CHECK(written == bytes.left(11));
    ZColor again;
    ZDataStream in2(written);
    in2.setVersion(version);
    in2 >> again;
    FUZZ_CHECK(in2.status() == ZDataStream::Ok);
    FUZZ_CHECK(again == color);
}

void fromName(FuzzInput &input)
{
    const bool latin1 = input.byte() & 1;
    const ZByteArray bytes = input.bytes(input.remaining());
    const ZString name = latin1 ? ZString::fromLatin1(bytes) : fuzzUtf16(bytes);
    ZColor color(1, 2, 3);
    color.setNamedColor(name);
    FUZZ_CHECK(ZColor::isValidColor(name) == (color.isValid() && !name.isEmpty()));
    if (!color.isValid())
        return;
    FUZZ_CHECK(color.spec() == ZColor::Rgb);
    exercise(color);
    // The # form of what was read reads back to the same colour.
    const ZColor back(color.name(ZColor::HexArgb));
    FUZZ_CHECK(back.rgba() == color.rgba());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    FuzzInput input(data, size);
    if (input.byte() & 1)
        fromStream(input);
    else
        fromName(input);
    return 0;
}
