#ifndef ZSENSORGESTUREPLUGININTERFACE_H
#define ZSENSORGESTUREPLUGININTERFACE_H

#include "corelib/text/zstringlist.h"
#include "corelib/tools/zlist.h"
#include "sensors/zsensorsglobal.h"

class ZSensorGestureRecognizer;

// The root object of a gesture plug-in answers its cast to this interface's identifier.
class Z_SENSORS_EXPORT ZSensorGesturePluginInterface
{
public:
    ZSensorGesturePluginInterface() = default;
    ZSensorGesturePluginInterface(const ZSensorGesturePluginInterface &) = default;
    ZSensorGesturePluginInterface &operator=(const ZSensorGesturePluginInterface &) = default;
    virtual ~ZSensorGesturePluginInterface() {}
    // The caller takes the recognizers.
    virtual ZList<ZSensorGestureRecognizer *> createRecognizers() = 0;
    virtual ZStringList supportedIds() const = 0;
    virtual ZString name() const = 0;
};

#define ZSensorGesturePluginInterface_iid "com.zoproject.ZSensorGesturePluginInterface"

#endif // ZSENSORGESTUREPLUGININTERFACE_H
