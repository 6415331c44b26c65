// The table of built-in formats, and the handlers chosen from it by name or by content.
#include "gui/image/zimageiohandler_p.h"

#include "corelib/kernel/zvariant.h"

#include "gui/image/zbmphandler_p.h"
#include "gui/image/zpnghandler_p.h"
#include "gui/image/zppmhandler_p.h"
#include "gui/image/zxbmhandler_p.h"
#include "gui/image/zxpmhandler_p.h"

const ZBuiltinImageFormat zo_builtinImageFormats[ZBuiltinImageFormatCount] = {
    {"png", "image/png"},
    {"bmp", "image/bmp"},
    {"ppm", "image/x-portable-pixmap"},
    {"pgm", "image/x-portable-graymap"},
    {"pbm", "image/x-portable-bitmap"},
    {"xbm", "image/x-xbitmap"},
    {"xpm", "image/x-xpixmap"},
};

ZImageIOHandler *zo_createBuiltinImageHandler(const ZByteArray &name)
{
    ZImageIOHandler *handler = nullptr;
    bool subType = false;
    if (name == "png") {
        handler = new ZPngHandler;
    } else if (name == "bmp") {
        handler = new ZBmpHandler(ZBmpHandler::BmpForm);
    } else if (name == "dib") {
        handler = new ZBmpHandler(ZBmpHandler::DibForm);
    } else if (name == "xpm") {
        handler = new ZXpmHandler;
    } else if (name == "xbm") {
        handler = new ZXbmHandler;
        subType = true;
    } else if (name == "pbm" || name == "pbmraw" || name == "pgm" || name == "pgmraw" || name == "ppm"
               || name == "ppmraw") {
        handler = new ZPpmHandler;
        subType = true;
    }
    if (subType)
        handler->setOption(ZImageIOHandler::SubType, ZVariant(name));
    return handler;
}

ZImageIOHandler *zo_probeBuiltinImageHandler(int number, ZIODevice *device)
{
    switch (number) {
    case 0:
        return ZPngHandler::canRead(device) ? new ZPngHandler : nullptr;
    case 1:
        return ZBmpHandler::canRead(device) ? new ZBmpHandler(ZBmpHandler::BmpForm) : nullptr;
    case 2:
    case 3:
    case 4: {
        ZByteArray subType;
        if (!ZPpmHandler::canRead(device, &subType))
            return nullptr;
        ZImageIOHandler *handler = new ZPpmHandler;
        handler->setOption(ZImageIOHandler::SubType, ZVariant(subType));
        return handler;
    }
    case 5:
        return ZXbmHandler::canRead(device) ? new ZXbmHandler : nullptr;
    case 6:
        return ZXpmHandler::canRead(device) ? new ZXpmHandler : nullptr;
    default:
        return nullptr;
    }
}
