#ifndef ZNETWORKCONFIGMANAGER_P_H
#define ZNETWORKCONFIGMANAGER_P_H

// The process-wide configuration manager. It lives on the bearer thread with every engine;
// queries run in the caller's thread under `mutex`. Lock order: this mutex, an engine's
// mutex, a record's mutex, then (default selection) the candidate record's mutex.

#include "corelib/kernel/zobject.h"
#include "corelib/thread/zmutex.h"
#include "corelib/tools/zlist.h"
#include "corelib/tools/zset.h"
#include "network/bearer/znetworkconfigmanager.h"
#include "network/bearer/znetworkconfiguration_p.h"

class ZBearerEngine;
class ZThread;
class ZTimer;

class Z_NETWORK_EXPORT ZNetworkConfigurationManagerPrivate : public ZObject
{
    Z_OBJECT

public:
    ZNetworkConfigurationManagerPrivate();
    ~ZNetworkConfigurationManagerPrivate() override;

    ZNetworkConfiguration defaultConfiguration() const;
    ZList<ZNetworkConfiguration> allConfigurations(ZNetworkConfiguration::StateFlags filter) const;
    ZNetworkConfiguration configurationFromIdentifier(const ZString &identifier) const;
    bool isOnline() const;
    ZNetworkConfigurationManager::Capabilities capabilities() const;
    void performAsyncConfigurationUpdate();
    ZList<ZBearerEngine *> engines() const;
    void enablePolling();
    void disablePolling();
    void initialize();
    void cleanup();

    static ZString tr(const char *s, const char *c = nullptr, int n = -1)
    {
        return staticMetaObject.tr(s, c, n);
    }
    static ZString trUtf8(const char *s, const char *c = nullptr, int n = -1) { return tr(s, c, n); }

Z_SIGNALS:
    void configurationAdded(ZNetworkConfiguration config);
    void configurationRemoved(ZNetworkConfiguration config);
    void configurationChanged(ZNetworkConfiguration config);
    void configurationUpdateComplete();
    void onlineStateChanged(bool isOnline);

public Z_SLOTS:
    void updateConfigurations();
    static void addPreAndPostRoutine();

private Z_SLOTS:
    void configurationAdded(ZNetworkConfigurationPrivatePointer ptr);
    void configurationRemoved(ZNetworkConfigurationPrivatePointer ptr);
    void configurationChanged(ZNetworkConfigurationPrivatePointer ptr);
    void pollEngines();

private:
    Z_INVOKABLE void startPolling();
    bool pollWorthwhile(ZBearerEngine *engine) const;
    Z_DISABLE_COPY(ZNetworkConfigurationManagerPrivate)

    ZTimer *pollingTimer = nullptr;
    ZThread *bearerThread = nullptr;
    mutable ZMutex mutex{ZMutex::Recursive};
    ZList<ZBearerEngine *> engineList;
    ZSet<ZString> onlineIdentifiers;
    ZSet<ZBearerEngine *> polledEngines;
    ZSet<ZBearerEngine *> pendingUpdateEngines;
    int forcedPollingCount = 0;
    bool updateInProgress = false;
    bool firstUpdatePending = true;
};

// The process-wide instance, created on first use; null between the application
// object's end and the next application object.
Z_NETWORK_EXPORT ZNetworkConfigurationManagerPrivate *zNetworkConfigurationManagerPrivate();

#endif // ZNETWORKCONFIGMANAGER_P_H
