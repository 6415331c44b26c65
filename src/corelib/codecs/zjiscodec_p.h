#ifndef ZJISCODEC_P_H
#define ZJISCODEC_P_H

#include "corelib/codecs/ztextcodec.h"

class ZJpUnicodeConv;

// ISO-2022-JP: seven-bit text that switches character sets with escape sequences.
class Z_CORE_EXPORT ZJisCodec : public ZTextCodec
{
public:
    ZJisCodec();

    ZByteArray name() const override;
    ZList<ZByteArray> aliases() const override;
    int mib() const override;

protected:
    ~ZJisCodec() override;
    ZString convertToUnicode(const char *in, int length, ConverterState *state) const override;
    ZByteArray convertFromUnicode(const ZChar *in, int length, ConverterState *state) const override;

private:
    ZJpUnicodeConv *conv;
};

#endif // ZJISCODEC_P_H
