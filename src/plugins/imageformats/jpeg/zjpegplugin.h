#ifndef ZJPEGPLUGIN_H
#define ZJPEGPLUGIN_H

// The plug-in serving "jpg" and "jpeg" through ZJpegHandler.
#include "corelib/io/ziodevice.h"
#include "corelib/plugin/zplugin.h"
#include "zjpeghandler_p.h"

class ZJpegPlugin : public ZImageIOPlugin
{
    Z_OBJECT
    Z_PLUGIN_METADATA(IID "org.zoproject.Zo.ZImageIOHandlerFactoryInterface" FILE "jpeg.json")

public:
    Capabilities capabilities(ZIODevice *device, const ZByteArray &format) const override
    {
        if (format == "jpg" || format == "jpeg")
            return CanRead | CanWrite;
        if (!format.isEmpty())
            return {};
        Capabilities caps;
        if (device && device->isOpen()) {
            if (device->isReadable() && ZJpegHandler::canRead(device))
                caps |= CanRead;
            if (device->isWritable())
                caps |= CanWrite;
        }
        return caps;
    }
    ZImageIOHandler *create(ZIODevice *device, const ZByteArray &format) const override
    {
        ZJpegHandler *handler = new ZJpegHandler;
        handler->setDevice(device);
        handler->setFormat(format.isEmpty() ? ZByteArray("jpeg") : format);
        return handler;
    }
};

#endif
