#ifndef ZLATINCODEC_P_H
#define ZLATINCODEC_P_H

#include "corelib/codecs/ztextcodec.h"

// ISO-8859-1: the identity on U+0000 to U+00FF. Characters above become "?" (zero with
// InvalidAsZero) and are counted.
class Z_CORE_EXPORT ZLatin1Codec : public ZTextCodec
{
public:
    ZLatin1Codec() {}

    ZByteArray name() const override;
    ZList<ZByteArray> aliases() const override;
    int mib() const override;

protected:
    ~ZLatin1Codec() override;
    ZString convertToUnicode(const char *in, int length, ConverterState *state) const override;
    ZByteArray convertFromUnicode(const ZChar *in, int length, ConverterState *state) const override;
};

// ISO-8859-15: Latin-1 with eight positions given to the euro sign and seven letters; the
// Latin-1 characters displaced from them cannot be encoded.
class Z_CORE_EXPORT ZLatin15Codec : public ZTextCodec
{
public:
    ZLatin15Codec() {}

    ZByteArray name() const override;
    ZList<ZByteArray> aliases() const override;
    int mib() const override;

protected:
    ~ZLatin15Codec() override;
    ZString convertToUnicode(const char *in, int length, ConverterState *state) const override;
    ZByteArray convertFromUnicode(const ZChar *in, int length, ConverterState *state) const override;
};

#endif // ZLATINCODEC_P_H
