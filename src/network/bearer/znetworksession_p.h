#ifndef ZNETWORKSESSION_P_H
#define ZNETWORKSESSION_P_H

// The backend of a session, made by the engine that owns the configuration. It keeps
// every field up to date; the public session only reads them.

#include "corelib/kernel/zmetatype.h"
#include "corelib/thread/zmutex.h"
#include "corelib/tools/zsharedpointer.h"
#include "network/bearer/znetworkconfiguration_p.h"
#include "network/bearer/znetworksession.h"

class Z_NETWORK_EXPORT ZNetworkSessionPrivate : public ZObject
{
    Z_OBJECT

public:
    ZNetworkSessionPrivate();
    ~ZNetworkSessionPrivate() override;

    // Brings state and opened up to date without opening anything; called once, before
    // any signal of the backend is connected.
    virtual void synchronizeState() = 0;
    virtual ZNetworkInterface networkInterface() const = 0;
    virtual ZVariant sessionProperty(const ZString &key) const = 0;
    virtual void setSessionProperty(const ZString &key, const ZVariant &value) = 0;
    virtual void open() = 0;
    virtual void close() = 0;
    virtual void stop() = 0;
    virtual void setALREnabled(bool);
    virtual void migrate() = 0;
    virtual void accept() = 0;
    virtual void ignore() = 0;
    virtual void reject() = 0;
    virtual ZString errorString() const = 0;
    virtual ZNetworkSession::SessionError error() const = 0;
    virtual zuint64 bytesWritten() const = 0;
    virtual zuint64 bytesReceived() const = 0;
    virtual zuint64 activeTime() const = 0;
    virtual ZNetworkSession::UsagePolicies usagePolicies() const = 0;
    virtual void setUsagePolicies(ZNetworkSession::UsagePolicies) = 0;

    static void setUsagePolicies(ZNetworkSession &session, ZNetworkSession::UsagePolicies policies);

    static ZString tr(const char *s, const char *c = nullptr, int n = -1)
    {
        return staticMetaObject.tr(s, c, n);
    }
    static ZString trUtf8(const char *s, const char *c = nullptr, int n = -1) { return tr(s, c, n); }

Z_SIGNALS:
    void quitPendingWaitsForOpened();
    void error(ZNetworkSession::SessionError error);
    void stateChanged(ZNetworkSession::State state);
    void closed();
    void newConfigurationActivated();
    void preferredConfigurationChanged(ZNetworkConfiguration config, bool isSeamless);
    void usagePoliciesChanged(ZNetworkSession::UsagePolicies);

protected:
    ZNetworkConfigurationPrivatePointer privateConfiguration(const ZNetworkConfiguration &config) const
    {
        return ZNetworkConfigurationPrivate::of(config);
    }
    void setPrivateConfiguration(ZNetworkConfiguration &config, ZNetworkConfigurationPrivatePointer ptr) const
    {
        config = ZNetworkConfigurationPrivate::fromRecord(ptr);
    }

public:
    ZNetworkSession *owner = nullptr;
    ZNetworkConfiguration requestedConfig;
    ZNetworkConfiguration serviceNetworkConfig;
    ZNetworkConfiguration currentConfig;
    ZNetworkSession::State state = ZNetworkSession::Invalid;
    bool opened = false;
    ZMutex mutex{ZMutex::Recursive};

private:
    Z_DISABLE_COPY(ZNetworkSessionPrivate)
};

// One session per configuration for every user in a thread; the value of the
// "_z_networksession" property of sockets and requesting objects.
Z_DECLARE_METATYPE(ZSharedPointer<ZNetworkSession>)

class Z_NETWORK_EXPORT ZSharedNetworkSessionManager
{
public:
    // The live session of this thread for the configuration, else a new one, deleted
    // through its thread's event loop once the last holder lets go.
    static ZSharedPointer<ZNetworkSession> sessionFor(const ZNetworkConfiguration &config);
};

#endif // ZNETWORKSESSION_P_H
