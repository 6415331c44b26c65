#ifndef ZNETWORKCONFIGMANAGER_H
#define ZNETWORKCONFIGMANAGER_H

#include "corelib/kernel/zobject.h"
#include "network/bearer/znetworkconfiguration.h"

// Answers which configurations exist and whether the device is online, from the
// process-wide manager on the bearer thread. Cheap to create; while one exists, engines
// that need polling are polled.
class Z_NETWORK_EXPORT ZNetworkConfigurationManager : public ZObject
{
    Z_OBJECT

public:
    // The bits engines report; the library itself reads only NetworkSessionRequired.
    enum Capability {
        CanStartAndStopInterfaces = 0x1,
        DirectConnectionRouting = 0x2,
        SystemSessionSupport = 0x4,
        ApplicationLevelRoaming = 0x8,
        ForcedRoaming = 0x10,
        DataStatistics = 0x20,
        NetworkSessionRequired = 0x40
    };
    Z_DECLARE_FLAGS(Capabilities, Capability)

    explicit ZNetworkConfigurationManager(ZObject *parent = nullptr);
    ~ZNetworkConfigurationManager() override;

    Capabilities capabilities() const;
    ZNetworkConfiguration defaultConfiguration() const;
    // A filter of 0 lists every access point and service network.
    ZList<ZNetworkConfiguration> allConfigurations(ZNetworkConfiguration::StateFlags flags = ZNetworkConfiguration::StateFlags()) const;
    ZNetworkConfiguration configurationFromIdentifier(const ZString &identifier) const;
    bool isOnline() const;

    static ZString tr(const char *s, const char *c = nullptr, int n = -1)
    {
        return staticMetaObject.tr(s, c, n);
    }
    static ZString trUtf8(const char *s, const char *c = nullptr, int n = -1) { return tr(s, c, n); }

Z_SIGNALS:
    void configurationAdded(ZNetworkConfiguration config);
    void configurationRemoved(ZNetworkConfiguration config);
    void configurationChanged(ZNetworkConfiguration config);
    void onlineStateChanged(bool isOnline);
    void updateCompleted();

public Z_SLOTS:
    void updateConfigurations();

private:
    Z_DISABLE_COPY(ZNetworkConfigurationManager)
    // The instance this object enabled polling on, so that a later one is left alone.
    ZObject *pollingOn = nullptr;
};

Z_DECLARE_OPERATORS_FOR_FLAGS(ZNetworkConfigurationManager::Capabilities)

#endif // ZNETWORKCONFIGMANAGER_H
