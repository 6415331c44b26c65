#ifndef GREETERINTERFACE_H
#define GREETERINTERFACE_H

#include "corelib/text/zstring.h"

// What the host asks of a greeter plug-in. The host and the plug-ins share only this
// header; a plug-in names the interface id in its metadata so that a host can check it
// before it calls anything.
#define GreeterInterface_iid "org.zo.examples.GreeterInterface/1.0"

class GreeterInterface
{
public:
    virtual ~GreeterInterface() = default;
    virtual ZString greeting(const ZString &name) const = 0;
};

#endif // GREETERINTERFACE_H
