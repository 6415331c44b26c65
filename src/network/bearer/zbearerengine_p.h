#ifndef ZBEARERENGINE_P_H
#define ZBEARERENGINE_P_H

// What every bearer engine plug-in implements. An engine keeps the configurations of one
// family of links in its three tables and lives on the bearer thread; other threads read
// the tables under `mutex`. Lock order: engine mutex, then a record's mutex.
//
// Besides the virtual functions an engine declares two invokable methods without
// arguments, called by name: "initialize" (once, blocking, after every plug-in is
// loaded) and "requestUpdate" (answered by updateCompleted() when done).

#include "corelib/kernel/zobject.h"
#include "corelib/thread/zmutex.h"
#include "corelib/tools/zhash.h"
#include "network/bearer/znetworkconfigmanager.h"
#include "network/bearer/znetworkconfiguration_p.h"

class ZNetworkSessionPrivate;

#define ZBearerEngineFactoryInterface_iid "org.zoproject.Zo.ZBearerEngineFactoryInterface"

class Z_NETWORK_EXPORT ZBearerEngine : public ZObject
{
    Z_OBJECT

public:
    explicit ZBearerEngine(ZObject *parent = nullptr);
    ~ZBearerEngine() override;

    virtual bool hasIdentifier(const ZString &identifier) = 0;
    virtual ZNetworkConfigurationManager::Capabilities capabilities() const = 0;
    // The caller owns the backend.
    virtual ZNetworkSessionPrivate *createSessionBackend() = 0;
    // Null when the engine has no preference.
    virtual ZNetworkConfigurationPrivatePointer defaultConfiguration() = 0;
    // Engines that learn of changes only when asked are polled while someone cares.
    virtual bool requiresPolling() const;

    // Whether anyone besides the tables holds one of the engine's records.
    bool configurationsInUse() const;

    static ZString tr(const char *s, const char *c = nullptr, int n = -1)
    {
        return staticMetaObject.tr(s, c, n);
    }
    static ZString trUtf8(const char *s, const char *c = nullptr, int n = -1) { return tr(s, c, n); }

Z_SIGNALS:
    void configurationAdded(ZNetworkConfigurationPrivatePointer config);
    void configurationRemoved(ZNetworkConfigurationPrivatePointer config);
    void configurationChanged(ZNetworkConfigurationPrivatePointer config);
    void updateCompleted();

public:
    ZHash<ZString, ZNetworkConfigurationPrivatePointer> accessPointTable;
    ZHash<ZString, ZNetworkConfigurationPrivatePointer> serviceNetworkTable;
    ZHash<ZString, ZNetworkConfigurationPrivatePointer> userChoiceTable;
    mutable ZMutex mutex{ZMutex::Recursive};

private:
    Z_DISABLE_COPY(ZBearerEngine)
};

// The root object of a bearer plug-in: makes one engine per key it lists.
class Z_NETWORK_EXPORT ZBearerEnginePlugin : public ZObject
{
    Z_OBJECT

public:
    explicit ZBearerEnginePlugin(ZObject *parent = nullptr);
    ~ZBearerEnginePlugin() override;

    // A new engine for the key, or null.
    virtual ZBearerEngine *create(const ZString &key) const = 0;

    static ZString tr(const char *s, const char *c = nullptr, int n = -1)
    {
        return staticMetaObject.tr(s, c, n);
    }
    static ZString trUtf8(const char *s, const char *c = nullptr, int n = -1) { return tr(s, c, n); }

private:
    Z_DISABLE_COPY(ZBearerEnginePlugin)
};

#endif // ZBEARERENGINE_P_H
