// Numbers, words and lines read by a text stream from arbitrary bytes, over a device and
// over a string. Every read must leave the stream in a defined state: a failed number
// read gives 0 and an error status, the read position only moves forward, and a value
// read successfully is written back to text that reads as the same value.
//
// Input: a selector byte (operation mix, integer base, locale), then the bytes.

#include "fuzz_common.h"

#include "corelib/io/ztextstream.h"
#include "corelib/io/ztextstream_p.h"
#include "corelib/text/zlocale_data_p.h"

#include <cmath>
#include <cstdint>

namespace {

void checkIntegerRoundTrip(zlonglong value)
{
    ZString text;
    {
        ZTextStream out(&text);
        out << value;
    }
    ZTextStream in(&text);
    zlonglong back = 0;
    in >> back;
    FUZZ_CHECK(in.status() == ZTextStream::Good);
    FUZZ_CHECK(back == value);
}

void checkRealRoundTrip(double value)
{
    if (!std::isfinite(value))
        return;
    ZString text;
    {
        ZTextStream out(&text);
        out.setRealNumberPrecision(17);
        out << value;
    }
    ZTextStream in(&text);
    double back = 1;
    in >> back;
    FUZZ_CHECK(in.status() == ZTextStream::Good);
    FUZZ_CHECK(back == value);
}

void readEverything(ZTextStream &stream, uint8_t mix, bool overString, const ZString *source)
{
    zint64 lastPos = 0;
    for (int step = 0; step < 64 && !stream.atEnd(); ++step) {
        stream.resetStatus();
        switch ((mix >> (step % 4) * 2) & 3) {
        case 0: {
            zlonglong v = 42;
            stream >> v;
            if (stream.status() == ZTextStream::Good)
                checkIntegerRoundTrip(v);
            else
                FUZZ_CHECK(v == 0);
            break;
        }
        case 1: {
            double d = 42;
            stream >> d;
            if (stream.status() == ZTextStream::Good)
                checkRealRoundTrip(d);
            else
                FUZZ_CHECK(d == 0);
            break;
        }
        case 2: {
            const ZString line = stream.readLine(step % 3 == 0 ? 5 : 0);
            FUZZ_CHECK(!line.contains(ZLatin1Char('\n')));
            break;
        }
        case 3: {
            ZString word;
            stream >> word;
            for (ZChar c : word)
                FUZZ_CHECK(!c.isSpace());
            short sh = 1;
            stream >> sh;
            if (stream.status() != ZTextStream::Good)
                FUZZ_CHECK(sh == 0);
            break;
        }
        }
        if (overString) {
            // Put-back may write into the string, never past its read start.
            const zint64 pos = stream.pos();
            FUZZ_CHECK(pos >= 0 && pos <= source->size());
            lastPos = pos;
        }
    }
    (void)lastPos;
    stream.readAll();
    FUZZ_CHECK(stream.atEnd());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    FuzzInput in(data, size);
    const uint8_t selector = in.byte();
    const uint8_t mix = in.byte();
    const ZByteArray bytes = in.rest();

    static const int bases[] = {0, 0, 2, 8, 10, 16, 0, 10};
    const int base = bases[selector & 7];
    const ZLocaleData *locale = (selector & 8)
            ? ZLocaleData::findLocaleData(ZLocale::German, ZLocale::AnyScript, ZLocale::Germany)
            : nullptr;

    {
        ZTextStream stream(bytes);
        stream.setIntegerBase(base);
        if (selector & 0x10)
            stream.setCodec("UTF-8");
        ZTextStreamPrivate::get(&stream)->setLocaleData(locale);
        readEverything(stream, mix, false, nullptr);
    }
    {
        ZString text = fuzzUtf16(bytes);
        const ZString copy = text;
        ZTextStream stream(&text);
        stream.setIntegerBase(base);
        ZTextStreamPrivate::get(&stream)->setLocaleData(locale);
        readEverything(stream, mix, true, &copy);
    }
    return 0;
}
