#ifndef NOTAFACTORY_H
#define NOTAFACTORY_H

// Declares the position interface in its metadata but its root object is no factory.
#include "corelib/plugin/zplugin.h"

class NotAFactory : public ZObject
{
    Z_OBJECT
    Z_PLUGIN_METADATA(IID "org.zoproject.zo.position.sourcefactory/5.0" FILE "notafactory.json")
};

#endif
