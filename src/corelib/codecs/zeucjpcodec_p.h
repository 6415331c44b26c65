#ifndef ZEUCJPCODEC_P_H
#define ZEUCJPCODEC_P_H

#include "corelib/codecs/ztextcodec.h"

class ZJpUnicodeConv;

// EUC-JP: ASCII, JIS X 0208 in two bytes, half-width katakana after 0x8E and JIS X 0212
// after 0x8F.
class Z_CORE_EXPORT ZEucJpCodec : public ZTextCodec
{
public:
    ZEucJpCodec();

    ZByteArray name() const override;
    ZList<ZByteArray> aliases() const override;
    int mib() const override;

protected:
    ~ZEucJpCodec() override;
    ZString convertToUnicode(const char *in, int length, ConverterState *state) const override;
    ZByteArray convertFromUnicode(const ZChar *in, int length, ConverterState *state) const override;

private:
    ZJpUnicodeConv *conv;
};

#endif // ZEUCJPCODEC_P_H
