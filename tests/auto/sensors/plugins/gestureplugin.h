#ifndef GESTUREPLUGIN_H
#define GESTUREPLUGIN_H

// A gesture plug-in with two ids. Its list of recognizers holds a second one for the
// first id, which the registry must refuse.

#include "corelib/plugin/zplugin.h"
#include "sensors/zsensorgestureplugininterface.h"
#include "testrecognizer.h"

#include <cstring>

// The generated cast of a class knows its name only: the interface is answered here.
class GesturePluginCasts : public ZObject, public ZSensorGesturePluginInterface
{
public:
    void *zo_metacast(const char *name) override
    {
        if (name && !std::strcmp(name, ZSensorGesturePluginInterface_iid))
            return static_cast<ZSensorGesturePluginInterface *>(this);
        return ZObject::zo_metacast(name);
    }
};

class GesturePlugin : public GesturePluginCasts
{
    Z_OBJECT
    Z_PLUGIN_METADATA(IID "com.zoproject.ZSensorGesturePluginInterface" FILE "gestureplugin.json")

public:
    ZList<ZSensorGestureRecognizer *> createRecognizers() override
    {
        return ZList<ZSensorGestureRecognizer *>()
            << new TestRecognizer(ZString::fromLatin1("test.shake"), this)
            << new TestRecognizer(ZString::fromLatin1("test.twist"), this)
            << new TestRecognizer(ZString::fromLatin1("test.shake"), this);
    }
    ZStringList supportedIds() const override
    {
        return ZStringList() << ZString::fromLatin1("test.shake") << ZString::fromLatin1("test.twist");
    }
    ZString name() const override { return ZString::fromLatin1("TestGestures"); }
};

#endif
