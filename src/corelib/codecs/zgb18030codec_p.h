#ifndef ZGB18030CODEC_P_H
#define ZGB18030CODEC_P_H

#include "corelib/codecs/ztextcodec.h"

// Mapping tables shared by the GB codecs, generated at build time.
extern const ushort zGbTwoByteTable[126 * 191];
extern const ushort zGbFourByteTable[39420];
extern const ushort zGbEncodeTable[0x10000];

// GB 18030: one, two and four byte codes covering all of Unicode.
class Z_CORE_EXPORT ZGb18030Codec : public ZTextCodec
{
public:
    ZGb18030Codec() = default;

    ZByteArray name() const override;
    int mib() const override;

protected:
    ZString convertToUnicode(const char *in, int length, ConverterState *state) const override;
    ZByteArray convertFromUnicode(const ZChar *in, int length, ConverterState *state) const override;
};

// GBK: the one and two byte part of GB 18030.
class Z_CORE_EXPORT ZGbkCodec : public ZTextCodec
{
public:
    ZGbkCodec() = default;

    ZByteArray name() const override;
    ZList<ZByteArray> aliases() const override;
    int mib() const override;

protected:
    ZString convertToUnicode(const char *in, int length, ConverterState *state) const override;
    ZByteArray convertFromUnicode(const ZChar *in, int length, ConverterState *state) const override;
};

// GB 2312 in its EUC form: both bytes 0xA1-0xFE.
class Z_CORE_EXPORT ZGb2312Codec : public ZTextCodec
{
public:
    ZGb2312Codec() = default;

    ZByteArray name() const override;
    int mib() const override;

protected:
    ZString convertToUnicode(const char *in, int length, ConverterState *state) const override;
    ZByteArray convertFromUnicode(const ZChar *in, int length, ConverterState *state) const override;
};

#endif // ZGB18030CODEC_P_H
