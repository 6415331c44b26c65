#ifndef ZUTFCODEC_P_H
#define ZUTFCODEC_P_H

#include "corelib/codecs/ztextcodec.h"
#include "corelib/text/zstring.h"

enum ZUtfByteOrder { DetectByteOrder = 0, BigEndianByteOrder = 1, LittleEndianByteOrder = 2 };

// Conversions between UTF-16 and the Unicode encoding forms. Invalid input becomes
// U+FFFD and unencodable units "?" (zero with InvalidAsZero). A null state means a
// one-shot conversion; a given state carries partial characters, the byte-order mark
// decision and the byte order between calls.
//
// State words: UTF-8 encode holds a high surrogate in word 0 (pendingCount 1); UTF-8
// decode holds 1-3 bytes of an incomplete sequence from the first byte of word 0;
// UTF-16 decode keeps the byte order in word 0 and an odd byte in word 1; UTF-32 decode
// keeps the byte order in word 0 and 0-3 bytes of a unit in word 1.
struct Z_CORE_EXPORT ZUtf8Converter
{
    // Decodes one sequence from its lead byte b (already taken from the input).
    // Returns the bytes used (1-4), -1 for an invalid sequence, -2 when the input ends
    // inside it; on a negative result nothing is written and src stays after the lead.
    static int decodeSequence(uchar b, ushort *&dst, const uchar *&src, const uchar *end);
    // Encodes unit u (already taken); 0 on success, -1 unencodable, -2 when u is a
    // surrogate and the input ends before the next unit.
    static int encodeUnit(ushort u, uchar *&dst, const ushort *&src, const ushort *end);

    // Stateless forms used by the string type: no byte-order mark is written, a leading
    // one is skipped.
    static ZByteArray encode(const ZChar *in, int length);
    static ZString decode(const char *in, int length);

    static ZByteArray encode(const ZChar *in, int length, ZTextCodec::ConverterState *state);
    static ZString decode(const char *in, int length, ZTextCodec::ConverterState *state);
};

struct Z_CORE_EXPORT ZUtf16Converter
{
    static ZByteArray encode(const ZChar *in, int length, ZTextCodec::ConverterState *state,
                             ZUtfByteOrder order);
    static ZString decode(const char *chars, int len, ZTextCodec::ConverterState *state,
                          ZUtfByteOrder order);
    static ZString decode(const char *chars, int len, ZUtfByteOrder order = DetectByteOrder)
    { return decode(chars, len, nullptr, order); }
};

struct Z_CORE_EXPORT ZUtf32Converter
{
    static ZByteArray encode(const ZChar *in, int length, ZTextCodec::ConverterState *state,
                             ZUtfByteOrder order);
    static ZString decode(const char *chars, int len, ZTextCodec::ConverterState *state,
                          ZUtfByteOrder order);
    static ZString decode(const char *chars, int len, ZUtfByteOrder order = DetectByteOrder)
    { return decode(chars, len, nullptr, order); }
};

class Z_CORE_EXPORT ZUtf8Codec : public ZTextCodec
{
public:
    ZUtf8Codec() {}

    ZByteArray name() const override;
    int mib() const override;

protected:
    ~ZUtf8Codec() override;
    ZString convertToUnicode(const char *in, int length, ConverterState *state) const override;
    ZByteArray convertFromUnicode(const ZChar *in, int length, ConverterState *state) const override;
};

// The BE and LE codecs share the detecting codec's conversions with a fixed byte order.
class Z_CORE_EXPORT ZUtf16Codec : public ZTextCodec
{
public:
    ZUtf16Codec() : e(DetectByteOrder) {}

    ZByteArray name() const override;
    int mib() const override;

protected:
    ~ZUtf16Codec() override;
    ZString convertToUnicode(const char *in, int length, ConverterState *state) const override;
    ZByteArray convertFromUnicode(const ZChar *in, int length, ConverterState *state) const override;

    ZUtfByteOrder e;
};

class Z_CORE_EXPORT ZUtf16BECodec : public ZUtf16Codec
{
public:
    ZUtf16BECodec() { e = BigEndianByteOrder; }
    ZByteArray name() const override;
    int mib() const override;
};

class Z_CORE_EXPORT ZUtf16LECodec : public ZUtf16Codec
{
public:
    ZUtf16LECodec() { e = LittleEndianByteOrder; }
    ZByteArray name() const override;
    int mib() const override;
};

class Z_CORE_EXPORT ZUtf32Codec : public ZTextCodec
{
public:
    ZUtf32Codec() : e(DetectByteOrder) {}

    ZByteArray name() const override;
    int mib() const override;

protected:
    ~ZUtf32Codec() override;
    ZString convertToUnicode(const char *in, int length, ConverterState *state) const override;
    ZByteArray convertFromUnicode(const ZChar *in, int length, ConverterState *state) const override;

    ZUtfByteOrder e;
};

class Z_CORE_EXPORT ZUtf32BECodec : public ZUtf32Codec
{
public:
    ZUtf32BECodec() { e = BigEndianByteOrder; }
    ZByteArray name() const override;
    int mib() const override;
};

class Z_CORE_EXPORT ZUtf32LECodec : public ZUtf32Codec
{
public:
    ZUtf32LECodec() { e = LittleEndianByteOrder; }
    ZByteArray name() const override;
    int mib() const override;
};

#endif // ZUTFCODEC_P_H
