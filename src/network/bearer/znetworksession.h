#ifndef ZNETWORKSESSION_H
#define ZNETWORKSESSION_H

#include "corelib/kernel/zobject.h"
#include "network/bearer/znetworkconfiguration.h"
#include "network/kernel/znetworkinterface.h"

class ZNetworkSessionPrivate;
class ZVariant;

// The application's handle on one configuration being brought up. The engine that owns
// the configuration does the work through a backend; without one the session reports an
// invalid configuration and does nothing.
class Z_NETWORK_EXPORT ZNetworkSession : public ZObject
{
    Z_OBJECT

public:
    // Backends give meaning to the values between these.
    enum State : int { Invalid = 0, Connecting = 2, Connected = 3, Roaming = 6 };
    enum SessionError : int { InvalidConfigurationError = 4 };
    enum UsagePolicy : int { NoPolicy = 0, BackgroundTrafficBlocked = 0x1 };
    Z_DECLARE_FLAGS(UsagePolicies, UsagePolicy)

    explicit ZNetworkSession(const ZNetworkConfiguration &connConfig, ZObject *parent = nullptr);
    ~ZNetworkSession() override;

    bool isOpen() const;
    ZNetworkConfiguration configuration() const;
    ZNetworkInterface interface() const;

    State state() const;
    SessionError error() const;
    ZString errorString() const;
    // "ActiveConfiguration" and "UserChoiceConfiguration" are the session's own and read-only.
    ZVariant sessionProperty(const ZString &key) const;
    void setSessionProperty(const ZString &key, const ZVariant &value);

    zuint64 bytesWritten() const;
    zuint64 bytesReceived() const;
    zuint64 activeTime() const;

    UsagePolicies usagePolicies() const;

    // A negative time waits without limit; only a connecting or connected session waits.
    bool waitForOpened(int msecs = 30000);

    static ZString tr(const char *s, const char *c = nullptr, int n = -1)
    {
        return staticMetaObject.tr(s, c, n);
    }
    static ZString trUtf8(const char *s, const char *c = nullptr, int n = -1) { return tr(s, c, n); }

Z_SIGNALS:
    void stateChanged(ZNetworkSession::State);
    void opened();
    void closed();
    void error(ZNetworkSession::SessionError);
    void preferredConfigurationChanged(ZNetworkConfiguration config, bool isSeamless);
    void newConfigurationActivated();
    void usagePoliciesChanged(ZNetworkSession::UsagePolicies usagePolicies);

public Z_SLOTS:
    void open();
    void close();
    void stop();
    void migrate();
    void ignore();
    void accept();
    void reject();

protected:
    void connectNotify(const ZMetaMethod &signal) override;
    void disconnectNotify(const ZMetaMethod &signal) override;

private:
    Z_DISABLE_COPY(ZNetworkSession)
    friend class ZNetworkSessionPrivate;
    ZNetworkSessionPrivate *d;
};

Z_DECLARE_OPERATORS_FOR_FLAGS(ZNetworkSession::UsagePolicies)

#endif // ZNETWORKSESSION_H
