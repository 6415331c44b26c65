#ifndef ZNETWORKCONFIGURATION_H
#define ZNETWORKCONFIGURATION_H

#include "corelib/global/zflags.h"
#include "corelib/text/zstring.h"
#include "corelib/tools/zlist.h"
#include "corelib/tools/zshareddata.h"
#include "network/kernel/znetworkglobal.h"

class ZNetworkConfigurationPrivate;

// One way the device can reach a network, as a bearer engine reports it. Copies share the
// engine's record, so they follow its changes; equality is identity of that record.
class Z_NETWORK_EXPORT ZNetworkConfiguration
{
public:
    enum Type : int { AccessPoint = 0, ServiceNetwork = 1, UserChoice = 2, Invalid = 3 };

    // Each state includes the bits of the ones before it.
    enum StateFlag { Undefined = 0x1, Defined = 0x2, Discovered = 0x6, Active = 0xe };
    Z_DECLARE_FLAGS(StateFlags, StateFlag)

    // Engines give meaning to the other values.
    enum Purpose : int { UnknownPurpose = 0 };

    // Engines may store values past the table, so the type is fixed.
    enum BearerType : int {
        BearerUnknown,
        BearerEthernet,
        BearerWLAN,
        Bearer2G,
        BearerCDMA2000,
        BearerWCDMA,
        BearerHSPA,
        BearerBluetooth,
        BearerWiMAX,
        BearerEVDO,
        BearerLTE,
        Bearer3G,
        Bearer4G
    };

    ZNetworkConfiguration();
    ZNetworkConfiguration(const ZNetworkConfiguration &other);
    ZNetworkConfiguration &operator=(const ZNetworkConfiguration &other);
    ZNetworkConfiguration(ZNetworkConfiguration &&other) noexcept = default;
    ZNetworkConfiguration &operator=(ZNetworkConfiguration &&other) noexcept
    {
        swap(other);
        return *this;
    }
    ~ZNetworkConfiguration();

    void swap(ZNetworkConfiguration &other) noexcept { d.swap(other.d); }

    bool operator==(const ZNetworkConfiguration &other) const;
    bool operator!=(const ZNetworkConfiguration &other) const { return !(*this == other); }

    StateFlags state() const;
    Type type() const;
    Purpose purpose() const;
    BearerType bearerType() const;
    BearerType bearerTypeFamily() const;
    ZString bearerTypeName() const;
    ZString identifier() const;
    bool isRoamingAvailable() const;
    // Drops members that have disappeared from the service network as it lists the rest.
    ZList<ZNetworkConfiguration> children() const;
    ZString name() const;
    bool isValid() const;

private:
    friend class ZNetworkConfigurationPrivate;
    friend class ZNetworkSessionPrivate;
    friend class ZNetworkConfigurationManagerPrivate;
    ZExplicitlySharedDataPointer<ZNetworkConfigurationPrivate> d;
};

Z_DECLARE_OPERATORS_FOR_FLAGS(ZNetworkConfiguration::StateFlags)

#endif // ZNETWORKCONFIGURATION_H
