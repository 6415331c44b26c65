#ifndef ZBIG5CODEC_P_H
#define ZBIG5CODEC_P_H

#include "corelib/codecs/ztextcodec.h"

// One override: a Big5 code and a character, sorted by the first member.
struct ZBig5Pair
{
    ushort key;
    ushort value;
};

// Tables shared by the Big5 codecs, generated at build time.
extern const ushort zBig5Table[126 * 157];
extern const ushort zBig5EncodeTable[0x10000];
extern const int zBig5DecodeOverrideCount;
extern const ZBig5Pair zBig5DecodeOverrides[];
extern const int zBig5EncodeOverrideCount;
extern const ZBig5Pair zBig5EncodeOverrides[];

// Big5 without the Hong Kong additions.
class Z_CORE_EXPORT ZBig5Codec : public ZTextCodec
{
public:
    ZBig5Codec() = default;

    ZByteArray name() const override;
    ZList<ZByteArray> aliases() const override;
    int mib() const override;

protected:
    ZString convertToUnicode(const char *in, int length, ConverterState *state) const override;
    ZByteArray convertFromUnicode(const ZChar *in, int length, ConverterState *state) const override;
};

// Big5 with the Hong Kong Supplementary Character Set.
class Z_CORE_EXPORT ZBig5hkscsCodec : public ZTextCodec
{
public:
    ZBig5hkscsCodec() = default;

    ZByteArray name() const override;
    int mib() const override;

protected:
    ZString convertToUnicode(const char *in, int length, ConverterState *state) const override;
    ZByteArray convertFromUnicode(const ZChar *in, int length, ConverterState *state) const override;
};

#endif // ZBIG5CODEC_P_H
