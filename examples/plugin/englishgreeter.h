#ifndef ENGLISHGREETER_H
#define ENGLISHGREETER_H

#include "greeterinterface.h"

#include "corelib/plugin/zplugin.h"

// The plug-in's root object: the loader creates one and hands it to every host.
class EnglishGreeter : public ZObject, public GreeterInterface
{
    Z_OBJECT
    Z_PLUGIN_METADATA(IID "org.zo.examples.GreeterInterface/1.0" FILE "englishgreeter.json")

public:
    ZString greeting(const ZString &name) const override
    {
        return ZString("Hello, %1!").arg(name);
    }
};

#endif // ENGLISHGREETER_H
