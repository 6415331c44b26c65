// The image built from an XPM array compiled into a program.

#include "gui/image/zimage.h"
#include "gui/image/zxpmhandler_p.h"

ZImage::ZImage(const char *const xpm[]) : ZPaintDevice(), d(nullptr)
{
    if (!xpm)
        return;
    if (!read_xpm_array(xpm, *this))
        *this = ZImage();
}
