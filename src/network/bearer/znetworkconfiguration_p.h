#ifndef ZNETWORKCONFIGURATION_P_H
#define ZNETWORKCONFIGURATION_P_H

// The record of one configuration. Engines create and change records under their mutex;
// everyone else only reads them, except that the manager and an engine's end clear
// `valid`, and children() drops invalid members.

#include "corelib/thread/zmutex.h"
#include "corelib/tools/zmap.h"
#include "network/bearer/znetworkconfiguration.h"

class ZNetworkConfigurationPrivate;
typedef ZExplicitlySharedDataPointer<ZNetworkConfigurationPrivate> ZNetworkConfigurationPrivatePointer;

class Z_NETWORK_EXPORT ZNetworkConfigurationPrivate : public ZSharedData
{
public:
    ZNetworkConfigurationPrivate();
    virtual ~ZNetworkConfigurationPrivate();

    ZMap<unsigned int, ZNetworkConfigurationPrivatePointer> members;

    mutable ZMutex mutex{ZMutex::Recursive};
    ZString name;
    ZString identifier;
    ZNetworkConfiguration::StateFlags state = ZNetworkConfiguration::Undefined;
    ZNetworkConfiguration::Type type = ZNetworkConfiguration::Invalid;
    ZNetworkConfiguration::Purpose purpose = ZNetworkConfiguration::UnknownPurpose;
    ZNetworkConfiguration::BearerType bearerType = ZNetworkConfiguration::BearerUnknown;
    bool valid = false;
    bool roamingAvailable = false;

    static ZNetworkConfigurationPrivatePointer of(const ZNetworkConfiguration &config) { return config.d; }
    static ZNetworkConfiguration fromRecord(const ZNetworkConfigurationPrivatePointer &ptr)
    {
        ZNetworkConfiguration config;
        config.d = ptr;
        return config;
    }

private:
    Z_DISABLE_COPY(ZNetworkConfigurationPrivate)
};

// Registers "ZNetworkConfiguration" and "ZNetworkConfigurationPrivatePointer" once.
Z_NETWORK_EXPORT void zRegisterNetworkConfigurationMetaTypes();

#endif // ZNETWORKCONFIGURATION_P_H
