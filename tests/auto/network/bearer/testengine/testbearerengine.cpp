#include "testbearerengine.h"

TestBearerEngine::TestBearerEngine(const ZString &name)
{
    setObjectName(name);
}

bool TestBearerEngine::hasIdentifier(const ZString &identifier)
{
    return bool(find(identifier));
}

ZNetworkConfigurationManager::Capabilities TestBearerEngine::capabilities() const
{
    return ZNetworkConfigurationManager::Capabilities(caps.load());
}

ZNetworkSessionPrivate *TestBearerEngine::createSessionBackend()
{
    return new TestSessionBackend(this);
}

ZNetworkConfigurationPrivatePointer TestBearerEngine::defaultConfiguration()
{
    ZMutexLocker locker(&mutex);
    return preferred.isEmpty() ? ZNetworkConfigurationPrivatePointer() : find(preferred);
}

ZNetworkConfiguration TestBearerEngine::configuration(const ZString &identifier)
{
    return ZNetworkConfigurationPrivate::fromRecord(find(identifier));
}

void TestBearerEngine::initialize()
{
    ++initializeCalls;
}

void TestBearerEngine::requestUpdate()
{
    ++requestCalls;
    if (answerUpdates)
        updateCompleted();
}

ZHash<ZString, ZNetworkConfigurationPrivatePointer> *TestBearerEngine::tableFor(int type)
{
    switch (type) {
    case ZNetworkConfiguration::ServiceNetwork:
        return &serviceNetworkTable;
    case ZNetworkConfiguration::UserChoice:
        return &userChoiceTable;
    default:
        return &accessPointTable;
    }
}

ZNetworkConfigurationPrivatePointer TestBearerEngine::find(const ZString &identifier)
{
    ZMutexLocker locker(&mutex);
    for (int type = 0; type < 3; ++type) {
        const auto *table = tableFor(type);
        auto it = table->constFind(identifier);
        if (it != table->cend())
            return it.value();
    }
    return ZNetworkConfigurationPrivatePointer();
}

void TestBearerEngine::addConfiguration(const ZString &identifier, int type, int state, int bearer)
{
    ZNetworkConfigurationPrivatePointer ptr(new ZNetworkConfigurationPrivate);
    ptr->identifier = identifier;
    ptr->name = identifier;
    ptr->type = ZNetworkConfiguration::Type(type);
    ptr->state = ZNetworkConfiguration::StateFlags(state);
    ptr->bearerType = ZNetworkConfiguration::BearerType(bearer);
    ptr->valid = true;
    {
        ZMutexLocker locker(&mutex);
        tableFor(type)->insert(identifier, ptr);
    }
    configurationAdded(ptr);
}

void TestBearerEngine::setState(const ZString &identifier, int state)
{
    ZNetworkConfigurationPrivatePointer ptr = find(identifier);
    {
        ZMutexLocker locker(&ptr->mutex);
        ptr->state = ZNetworkConfiguration::StateFlags(state);
    }
    configurationChanged(ptr);
}

void TestBearerEngine::removeConfiguration(const ZString &identifier)
{
    ZNetworkConfigurationPrivatePointer ptr = find(identifier);
    {
        ZMutexLocker locker(&mutex);
        for (int type = 0; type < 3; ++type)
            tableFor(type)->remove(identifier);
    }
    configurationRemoved(ptr);
}

void TestBearerEngine::addMember(const ZString &network, int key, const ZString &member)
{
    // Both looked up first: the engine's lock comes before a record's.
    const ZNetworkConfigurationPrivatePointer parent = find(network);
    const ZNetworkConfigurationPrivatePointer child = find(member);
    ZMutexLocker locker(&parent->mutex);
    parent->members.insert(unsigned(key), child);
}

void TestBearerEngine::setPreferred(const ZString &identifier)
{
    ZMutexLocker locker(&mutex);
    preferred = identifier;
}

void TestSessionBackend::synchronizeState()
{
    owner->setProperty("testBackend", ZVariant::fromValue<ZObject *>(this));
    state = (requestedConfig.state() & ZNetworkConfiguration::Active) == ZNetworkConfiguration::Active
        ? ZNetworkSession::Connected
        : ZNetworkSession::State(5);
}

ZNetworkInterface TestSessionBackend::networkInterface() const
{
    return opened ? ZNetworkInterface::interfaceFromName(ZString::fromLatin1("lo")) : ZNetworkInterface();
}

ZVariant TestSessionBackend::sessionProperty(const ZString &key) const
{
    return properties.value(key);
}

void TestSessionBackend::setSessionProperty(const ZString &key, const ZVariant &value)
{
    keysSet.append(key);
    properties.insert(key, value);
}

void TestSessionBackend::setStateTo(int s)
{
    state = ZNetworkSession::State(s);
    stateChanged(state);
}

void TestSessionBackend::open()
{
    setStateTo(ZNetworkSession::Connecting);
}

void TestSessionBackend::finishOpen()
{
    // A user choice resolves to the service network the engine prefers, then its first member.
    currentConfig = requestedConfig;
    if (requestedConfig.type() == ZNetworkConfiguration::UserChoice) {
        serviceNetworkConfig = ZNetworkConfigurationPrivate::fromRecord(engine->defaultConfiguration());
        const ZList<ZNetworkConfiguration> members = serviceNetworkConfig.children();
        currentConfig = members.isEmpty() ? serviceNetworkConfig : members.first();
    }
    opened = true;
    setStateTo(ZNetworkSession::Connected);
    quitPendingWaitsForOpened();
}

void TestSessionBackend::fail(int code, const ZString &text)
{
    errorCode = code;
    errorText = text;
    error(ZNetworkSession::SessionError(code));
}

void TestSessionBackend::close()
{
    opened = false;
    setStateTo(5);
    closed();
}

void TestSessionBackend::stop()
{
    close();
}

void TestSessionBackend::roamTo(const ZString &identifier)
{
    preferredConfig = engine->configuration(identifier);
    setStateTo(ZNetworkSession::Roaming);
    if (alrEnabled)
        preferredConfigurationChanged(preferredConfig, true);
}

void TestSessionBackend::migrate()
{
    currentConfig = preferredConfig;
    newConfigurationActivated();
    setStateTo(ZNetworkSession::Connected);
}

void TestSessionBackend::setUsagePolicies(ZNetworkSession::UsagePolicies p)
{
    policies = p;
    usagePoliciesChanged(p);
}
