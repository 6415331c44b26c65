// ZString::arg with untrusted format strings (translations come from files). A text
// without place markers comes back as it was, and every result stays within what its
// markers can expand to.
//
// Input: variant, field width, fill, base/precision byte, then the format (UTF-8) and up
// to nine arguments (UTF-8), separated by NUL bytes.

#include "fuzz_common.h"

#include "corelib/text/zstring.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    FuzzInput in(data, size);
    const uint8_t variant = in.byte();
    // Mostly small widths; a few large ones, either sign.
    const int8_t widthByte = int8_t(in.byte());
    const int fieldWidth = (variant & 0x80) ? widthByte * 64 : widthByte;
    const ZChar fill = ZChar(ushort(in.byte()));
    const uint8_t number = in.byte();
    const ZString format = ZString::fromUtf8(in.untilNul());
    ZString args[9];
    int argCount = 0;
    while (argCount < 9 && in.remaining() > 0)
        args[argCount++] = ZString::fromUtf8(in.untilNul());

    // Every marker is at least two units ("%1") and becomes at most the longest argument
    // padded to the field width.
    const int markers = format.size() / 2;
    const bool hasPercent = format.contains(ZLatin1Char('%'));
    auto checkBound = [&](const ZString &result, int longest) {
        const zint64 limit = zint64(format.size()) + zint64(markers) * std::max(longest, std::abs(fieldWidth));
        FUZZ_CHECK(result.size() <= limit);
        if (!hasPercent)
            FUZZ_CHECK(result == format);
    };

    const int base = 2 + number % 35;
    switch (variant % 8) {
    case 0:
        checkBound(format.arg(args[0], fieldWidth, fill), args[0].size());
        break;
    case 1: {
        int longest = 0;
        for (const ZString &a : args)
            longest = std::max(longest, a.size());
        ZString result;
        switch (std::max(argCount, 2)) {
        case 2: result = format.arg(args[0], args[1]); break;
        case 3: result = format.arg(args[0], args[1], args[2]); break;
        case 4: result = format.arg(args[0], args[1], args[2], args[3]); break;
        case 5: result = format.arg(args[0], args[1], args[2], args[3], args[4]); break;
        case 6: result = format.arg(args[0], args[1], args[2], args[3], args[4], args[5]); break;
        case 7: result = format.arg(args[0], args[1], args[2], args[3], args[4], args[5], args[6]); break;
        case 8:
            result = format.arg(args[0], args[1], args[2], args[3], args[4], args[5], args[6], args[7]);
            break;
        default:
            result = format.arg(args[0], args[1], args[2], args[3], args[4], args[5], args[6], args[7],
                                args[8]);
            break;
        }
        // The multi-argument form ignores field widths.
        FUZZ_CHECK(result.size() <= zint64(format.size()) + zint64(markers) * longest);
        if (!hasPercent)
            FUZZ_CHECK(result == format);
        break;
    }
    case 2:
        // 64 binary digits and a sign are the longest integer.
        checkBound(format.arg(zlonglong(args[0].toLongLong()) - zlonglong(number), fieldWidth, base, fill), 65);
        break;
    case 3:
        checkBound(format.arg(zulonglong(args[0].toULongLong()) * number, fieldWidth, base, fill), 64);
        break;
    case 4: {
        static const char formats[] = {'e', 'E', 'f', 'F', 'g', 'G'};
        const char f = formats[(number >> 4) % 6];
        const int precision = int(number & 15) * 8 - 1;
        // 'f' of the largest double: 309 digits before the point; then the precision.
        checkBound(format.arg(args[0].toDouble(), fieldWidth, f, precision, fill), 330 + std::max(precision, 0));
        break;
    }
    case 5:
        checkBound(format.arg(args[0].isEmpty() ? ZChar() : args[0].at(0), fieldWidth, fill), 1);
        break;
    case 6:
        checkBound(format.arg(char(number), fieldWidth, fill), 1);
        break;
    default:
        // Chains substitute one marker number after another.
        checkBound(format.arg(args[0]), args[0].size());
        (void)format.arg(args[0]).arg(args[1]).arg(int(number));
        break;
    }
    return 0;
}
