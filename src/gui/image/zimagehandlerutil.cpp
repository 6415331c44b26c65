#include "gui/image/zimagehandlerutil_p.h"

#include "gui/image/zimage.h"

bool zo_declaredDataCanBack(zint64 needed, zint64 available)
{
    constexpr zint64 alwaysTolerated = zint64(1) << 20;
    constexpr zint64 ratio = 64;
    return needed <= alwaysTolerated || needed / ratio <= (available < 0 ? 0 : available);
}

ZImage zo_imageForThirtyTwoBitWriting(const ZImage &source)
{
    switch (source.format()) {
    case ZImage::Format_ARGB8565_Premultiplied:
    case ZImage::Format_ARGB6666_Premultiplied:
    case ZImage::Format_ARGB8555_Premultiplied:
    case ZImage::Format_ARGB4444_Premultiplied:
    case ZImage::Format_RGBA8888:
    case ZImage::Format_RGBA8888_Premultiplied:
        return source.convertToFormat(ZImage::Format_ARGB32);
    case ZImage::Format_RGB565:
    case ZImage::Format_RGB666:
    case ZImage::Format_RGB555:
    case ZImage::Format_RGB888:
    case ZImage::Format_RGB444:
    case ZImage::Format_RGBX8888:
        return source.convertToFormat(ZImage::Format_RGB32);
    default:
        return source;
    }
}
