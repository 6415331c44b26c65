// Placeholders until the gradient and texture span functions land; every one stops the program.
#include "gui/painting/zdrawhelper_p.h"

#include "corelib/global/zlogging.h"

void gradientSpanArgb32(int, const ZO_FT_Span *, void *) { zFatal("not built yet"); }
void gradientSpanRgb565(int, const ZO_FT_Span *, void *) { zFatal("not built yet"); }
void blendTexture(int, const ZO_FT_Span *, void *) { zFatal("not built yet"); }
const ZSpanFunc zo_textureSpanFuncs[ZTextureBlendTypeCount][ZPixelFormatCount] = {};
