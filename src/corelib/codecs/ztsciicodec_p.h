#ifndef ZTSCIICODEC_P_H
#define ZTSCIICODEC_P_H

#include "corelib/codecs/ztextcodec.h"

// One byte of TSCII and the up to three characters it stands for (unused slots 0).
struct ZTsciiEntry
{
    ushort values[3];
    uchar byte;
};

// Generated at build time: the characters of bytes 0x80-0xFF (a row of zeros for none),
// and the same rows sorted by their values for encoding.
extern const ushort zTsciiToUnicode[128][3];
extern const int zTsciiEncodeCount;
extern const ZTsciiEntry zTsciiFromUnicode[];

// The 8-bit Tamil code, where one byte may stand for a consonant with its vowel sign.
class Z_CORE_EXPORT ZTsciiCodec : public ZTextCodec
{
public:
    ZByteArray name() const override;
    int mib() const override;

protected:
    ZString convertToUnicode(const char *in, int length, ConverterState *state) const override;
    ZByteArray convertFromUnicode(const ZChar *in, int length, ConverterState *state) const override;
};

#endif // ZTSCIICODEC_P_H
