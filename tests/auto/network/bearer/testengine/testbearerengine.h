#ifndef TESTBEARERENGINE_H
#define TESTBEARERENGINE_H

// An engine the tests drive by calling its invokable methods by name: they add, change
// and remove configurations on the bearer thread, and steer the session backends it
// makes (open, fail, roam, policies). A session's backend is reachable through the
// session's "testBackend" property.

#include "corelib/kernel/zvariant.h"
#include "network/bearer/zbearerengine_p.h"
#include "network/bearer/znetworksession_p.h"

#include <atomic>

class TestBearerEngine : public ZBearerEngine
{
    Z_OBJECT

public:
    explicit TestBearerEngine(const ZString &name);

    bool hasIdentifier(const ZString &identifier) override;
    ZNetworkConfigurationManager::Capabilities capabilities() const override;
    ZNetworkSessionPrivate *createSessionBackend() override;
    ZNetworkConfigurationPrivatePointer defaultConfiguration() override;
    bool requiresPolling() const override { return polling.load(); }

    ZNetworkConfiguration configuration(const ZString &identifier);

    Z_INVOKABLE void initialize();
    Z_INVOKABLE void requestUpdate();

    Z_INVOKABLE void addConfiguration(const ZString &identifier, int type, int state, int bearer);
    Z_INVOKABLE void setState(const ZString &identifier, int state);
    Z_INVOKABLE void removeConfiguration(const ZString &identifier);
    Z_INVOKABLE void addMember(const ZString &network, int key, const ZString &member);
    Z_INVOKABLE void setPreferred(const ZString &identifier);
    Z_INVOKABLE void setPolling(bool on) { polling = on; }
    Z_INVOKABLE void setCapabilityBits(int bits) { caps = bits; }
    Z_INVOKABLE void setAnswerUpdates(bool on) { answerUpdates = on; }
    Z_INVOKABLE void completeUpdate() { updateCompleted(); }
    Z_INVOKABLE int initializeCount() const { return initializeCalls; }
    Z_INVOKABLE int requestCount() const { return requestCalls; }

private:
    ZHash<ZString, ZNetworkConfigurationPrivatePointer> *tableFor(int type);
    ZNetworkConfigurationPrivatePointer find(const ZString &identifier);

    std::atomic<bool> polling{false};
    std::atomic<int> caps{0};
    bool answerUpdates = true;
    int initializeCalls = 0;
    int requestCalls = 0;
    ZString preferred;
};

// Lives in the session's thread. open() only starts connecting; finishOpen() completes.
class TestSessionBackend : public ZNetworkSessionPrivate
{
    Z_OBJECT

public:
    explicit TestSessionBackend(TestBearerEngine *engine) : engine(engine) {}
    using ZNetworkSessionPrivate::error;
    using ZNetworkSessionPrivate::setUsagePolicies;

    void synchronizeState() override;
    ZNetworkInterface networkInterface() const override;
    ZVariant sessionProperty(const ZString &key) const override;
    void setSessionProperty(const ZString &key, const ZVariant &value) override;
    void open() override;
    void close() override;
    void stop() override;
    void setALREnabled(bool enabled) override { alrEnabled = enabled; }
    void migrate() override;
    void accept() override { lastDecision = ZString::fromLatin1("accept"); }
    void ignore() override { lastDecision = ZString::fromLatin1("ignore"); }
    void reject() override { lastDecision = ZString::fromLatin1("reject"); }
    ZString errorString() const override { return errorText; }
    ZNetworkSession::SessionError error() const override { return ZNetworkSession::SessionError(errorCode); }
    zuint64 bytesWritten() const override { return written; }
    zuint64 bytesReceived() const override { return received; }
    zuint64 activeTime() const override { return 0; }
    ZNetworkSession::UsagePolicies usagePolicies() const override { return policies; }
    void setUsagePolicies(ZNetworkSession::UsagePolicies p) override;

    Z_INVOKABLE void finishOpen();
    Z_INVOKABLE void fail(int code, const ZString &text);
    Z_INVOKABLE void roamTo(const ZString &identifier);
    Z_INVOKABLE void setTraffic(int out, int in) { written = zuint64(out); received = zuint64(in); }
    Z_INVOKABLE bool isALREnabled() const { return alrEnabled; }
    Z_INVOKABLE ZString decision() const { return lastDecision; }
    Z_INVOKABLE ZStringList propertiesSet() const { return keysSet; }

private:
    void setStateTo(int s);

    TestBearerEngine *engine;
    ZNetworkConfiguration preferredConfig;
    ZVariantMap properties;
    ZStringList keysSet;
    ZString errorText;
    ZString lastDecision;
    int errorCode = 0;
    bool alrEnabled = false;
    zuint64 written = 0;
    zuint64 received = 0;
    ZNetworkSession::UsagePolicies policies;
};

#endif
