#ifndef ZISCIICODEC_P_H
#define ZISCIICODEC_P_H

#include "corelib/codecs/ztextcodec.h"

// ISCII read in one of its nine scripts: the upper half of the code maps into the
// script's Unicode block. A halant carried over in stateData[0] lets a following
// joiner byte continue the sequence across calls.
class Z_CORE_EXPORT ZIsciiCodec : public ZTextCodec
{
public:
    enum { ScriptCount = 9 };
    explicit ZIsciiCodec(int script);

    ZByteArray name() const override;
    int mib() const override;

protected:
    ZString convertToUnicode(const char *in, int length, ConverterState *state) const override;
    ZByteArray convertFromUnicode(const ZChar *in, int length, ConverterState *state) const override;

private:
    int idx;
};

#endif // ZISCIICODEC_P_H
