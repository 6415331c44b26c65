#ifndef ZSJISCODEC_P_H
#define ZSJISCODEC_P_H

#include "corelib/codecs/ztextcodec.h"

class ZJpUnicodeConv;

// Shift_JIS, with the code-page 932 extension rows where the conversion rule allows them.
class Z_CORE_EXPORT ZSjisCodec : public ZTextCodec
{
public:
    ZSjisCodec();

    ZByteArray name() const override;
    ZList<ZByteArray> aliases() const override;
    int mib() const override;

protected:
    ~ZSjisCodec() override;
    ZString convertToUnicode(const char *in, int length, ConverterState *state) const override;
    ZByteArray convertFromUnicode(const ZChar *in, int length, ConverterState *state) const override;

private:
    ZJpUnicodeConv *conv;
};

#endif // ZSJISCODEC_P_H
