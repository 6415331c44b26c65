#ifndef ZUTFCODEC_P_H
#define ZUTFCODEC_P_H

#include "corelib/tools/zstring.h"

enum ZUtfByteOrder { DetectByteOrder = 0, BigEndianByteOrder = 1, LittleEndianByteOrder = 2 };

// Conversions between UTF-16 and the Unicode encoding forms, in their one-shot forms:
// invalid input becomes U+FFFD, unencodable units "?".
struct Z_CORE_EXPORT ZUtf8Converter
{
    // Decodes one sequence from its lead byte b (already taken from the input).
    // Returns the bytes used (1-4), -1 for an invalid sequence, -2 when the input ends
    // inside it; on a negative result nothing is written and src stays after the lead.
    static int decodeSequence(uchar b, ushort *&dst, const uchar *&src, const uchar *end);
    // Encodes unit u (already taken); 0 on success, -1 unencodable, -2 when u is a
    // surrogate and the input ends before the next unit.
    static int encodeUnit(ushort u, uchar *&dst, const ushort *&src, const ushort *end);

    static ZByteArray encode(const ZChar *in, int length);
    static ZString decode(const char *in, int length);
};

struct Z_CORE_EXPORT ZUtf16Converter
{
    static ZString decode(const char *chars, int len, ZUtfByteOrder order = DetectByteOrder);
};

struct Z_CORE_EXPORT ZUtf32Converter
{
    static ZString decode(const char *chars, int len, ZUtfByteOrder order = DetectByteOrder);
};

#endif // ZUTFCODEC_P_H
