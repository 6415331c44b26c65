// Placeholders until the gradient and texture sources land; every one stops the program.
#include "gui/painting/zdrawhelper_p.h"

#include "corelib/global/zlogging.h"

namespace {
const unsigned int *pendingFetch(unsigned int *, const ZBlendOperator *, const ZSpanData *, int,
                                 int, int)
{
    zFatal("source fetcher not built yet");
    return nullptr;
}
} // namespace

ZSourceFetchFunc zo_radialGradientFetch = pendingFetch;
const ZSourceFetchFunc zo_sourceFetchers[ZTextureBlendTypeCount][ZPixelFormatCount] = {};

const unsigned int *fetchLinearGradient(unsigned int *b, const ZBlendOperator *o,
                                        const ZSpanData *d, int y, int x, int l)
{
    return pendingFetch(b, o, d, y, x, l);
}
const unsigned int *fetchRadialGradient(unsigned int *b, const ZBlendOperator *o,
                                        const ZSpanData *d, int y, int x, int l)
{
    return pendingFetch(b, o, d, y, x, l);
}
const unsigned int *fetchConicalGradient(unsigned int *b, const ZBlendOperator *o,
                                         const ZSpanData *d, int y, int x, int l)
{
    return pendingFetch(b, o, d, y, x, l);
}
void linearGradientSetup(ZLinearGradientSetup *, const ZSpanData *) { zFatal("not built yet"); }
void radialGradientSetup(ZRadialGradientSetup *, const ZSpanData *) { zFatal("not built yet"); }
ZTextureBlendType textureBlendType(const ZSpanData *)
{
    zFatal("not built yet");
    return TexUntransformed;
}
