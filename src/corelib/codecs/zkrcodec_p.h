#ifndef ZKRCODEC_P_H
#define ZKRCODEC_P_H

#include "corelib/codecs/ztextcodec.h"

// A (code point, 7-bit KS X 1001 code) pair of the encoding tables, sorted by code point.
struct ZKrCodePair
{
    ushort unicode;
    ushort code;
};

// Generated at build time from the KS X 1001 and code page 949 mapping tables.
extern const ushort zKsc5601SymbolTable[1115];     // indexes 0-1114 (rows 0x21-0x2C)
extern const ushort zKsc5601HangulTable[2350];     // rows 0x30-0x48, also sorted by code point
extern const ushort zKsc5601HanjaTable[4888];      // rows 0x4A-0x7D
extern const ZKrCodePair zKsc5601IdeographPairs[4888];
extern const ZKrCodePair zKsc5601OtherPairs[986];
extern const ushort zUhcExtensionTable[8822];      // in code order, strictly increasing

// KS X 1001 look-ups shared by both codecs. Decoding takes the two bytes of an EUC
// pair and gives 0 for an unmapped code; encoding gives the 7-bit code (row << 8 | cell)
// or 0.
ushort zKsc5601ToUnicode(uint lead, uint trail);
ushort zUnicodeToKsc5601(ushort u);

class Z_CORE_EXPORT ZEucKrCodec : public ZTextCodec
{
public:
    ZByteArray name() const override;
    ZList<ZByteArray> aliases() const override;
    int mib() const override;

protected:
    ZString convertToUnicode(const char *in, int length, ConverterState *state) const override;
    ZByteArray convertFromUnicode(const ZChar *in, int length, ConverterState *state) const override;
};

// Unified Hangul Code: EUC-KR plus the Hangul syllables KS X 1001 lacks, in lead bytes
// 0x81-0xC6 with trail bytes outside the EUC range.
class Z_CORE_EXPORT ZCP949Codec : public ZTextCodec
{
public:
    ZByteArray name() const override;
    ZList<ZByteArray> aliases() const override;
    int mib() const override;

protected:
    ZString convertToUnicode(const char *in, int length, ConverterState *state) const override;
    ZByteArray convertFromUnicode(const ZChar *in, int length, ConverterState *state) const override;
};

#endif // ZKRCODEC_P_H
