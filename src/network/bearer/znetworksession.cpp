#include "network/bearer/znetworksession.h"
#include "network/bearer/znetworksession_p.h"

#include "network/bearer/zbearerengine_p.h"
#include "network/bearer/znetworkconfigmanager_p.h"

#include "corelib/kernel/zeventloop.h"
#include "corelib/kernel/ztimer.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/thread/zthreadstorage.h"
#include "corelib/tools/zhash.h"

ZNetworkSessionPrivate::ZNetworkSessionPrivate() = default;
ZNetworkSessionPrivate::~ZNetworkSessionPrivate() = default;

void ZNetworkSessionPrivate::setALREnabled(bool) {}

void ZNetworkSessionPrivate::setUsagePolicies(ZNetworkSession &session, ZNetworkSession::UsagePolicies policies)
{
    if (session.d)
        session.d->setUsagePolicies(policies);
}

ZNetworkSession::ZNetworkSession(const ZNetworkConfiguration &connConfig, ZObject *parent)
    : ZObject(parent), d(nullptr)
{
    if (!connConfig.identifier().isEmpty()) {
        if (ZNetworkConfigurationManagerPrivate *priv = zNetworkConfigurationManagerPrivate()) {
            const ZList<ZBearerEngine *> engines = priv->engines();
            for (ZBearerEngine *engine : engines) {
                if (!engine->hasIdentifier(connConfig.identifier()))
                    continue;
                d = engine->createSessionBackend();
                d->owner = this;
                d->requestedConfig = connConfig;
                d->synchronizeState();
                connect(d, SIGNAL(quitPendingWaitsForOpened()), this, SIGNAL(opened()));
                connect(d, SIGNAL(error(ZNetworkSession::SessionError)),
                        this, SIGNAL(error(ZNetworkSession::SessionError)));
                connect(d, SIGNAL(stateChanged(ZNetworkSession::State)),
                        this, SIGNAL(stateChanged(ZNetworkSession::State)));
                connect(d, SIGNAL(closed()), this, SIGNAL(closed()));
                connect(d, SIGNAL(preferredConfigurationChanged(ZNetworkConfiguration,bool)),
                        this, SIGNAL(preferredConfigurationChanged(ZNetworkConfiguration,bool)));
                connect(d, SIGNAL(newConfigurationActivated()), this, SIGNAL(newConfigurationActivated()));
                connect(d, SIGNAL(usagePoliciesChanged(ZNetworkSession::UsagePolicies)),
                        this, SIGNAL(usagePoliciesChanged(ZNetworkSession::UsagePolicies)));
                break;
            }
        }
    }
    zRegisterMetaType<ZNetworkSession::State>("ZNetworkSession::State");
    zRegisterMetaType<ZNetworkSession::SessionError>("ZNetworkSession::SessionError");
    zRegisterMetaType<ZNetworkSession::UsagePolicies>("ZNetworkSession::UsagePolicies");
}

ZNetworkSession::~ZNetworkSession()
{
    delete d;
}

void ZNetworkSession::open()
{
    if (d)
        d->open();
    else
        error(InvalidConfigurationError);
}

bool ZNetworkSession::waitForOpened(int msecs)
{
    if (!d)
        return false;
    if (d->opened)
        return true;
    if (d->state != Connecting && d->state != Connected)
        return false;

    ZEventLoop loop;
    connect(d, SIGNAL(quitPendingWaitsForOpened()), &loop, SLOT(quit()));
    connect(this, SIGNAL(error(ZNetworkSession::SessionError)), &loop, SLOT(quit()));
    if (msecs >= 0)
        ZTimer::singleShot(msecs, &loop, SLOT(quit()));
    loop.exec(ZEventLoop::WaitForEvents);
    return d->opened;
}

void ZNetworkSession::close()
{
    if (d)
        d->close();
}

void ZNetworkSession::stop()
{
    if (d)
        d->stop();
}

void ZNetworkSession::migrate()
{
    if (d)
        d->migrate();
}

void ZNetworkSession::ignore()
{
    if (d)
        d->ignore();
}

void ZNetworkSession::accept()
{
    if (d)
        d->accept();
}

void ZNetworkSession::reject()
{
    if (d)
        d->reject();
}

bool ZNetworkSession::isOpen() const
{
    return d && d->opened;
}

ZNetworkConfiguration ZNetworkSession::configuration() const
{
    return d ? d->requestedConfig : ZNetworkConfiguration();
}

ZNetworkInterface ZNetworkSession::interface() const
{
    return d ? d->networkInterface() : ZNetworkInterface();
}

ZNetworkSession::State ZNetworkSession::state() const
{
    return d ? d->state : Invalid;
}

ZNetworkSession::SessionError ZNetworkSession::error() const
{
    return d ? d->error() : InvalidConfigurationError;
}

ZString ZNetworkSession::errorString() const
{
    return d ? d->errorString() : tr("Invalid configuration.");
}

ZVariant ZNetworkSession::sessionProperty(const ZString &key) const
{
    if (!d || !d->requestedConfig.isValid())
        return ZVariant();
    if (key == ZLatin1String("ActiveConfiguration"))
        return d->opened ? d->currentConfig.identifier() : ZString();
    if (key == ZLatin1String("UserChoiceConfiguration")) {
        if (!d->opened || d->requestedConfig.type() != ZNetworkConfiguration::UserChoice)
            return ZString();
        if (d->serviceNetworkConfig.isValid())
            return d->serviceNetworkConfig.identifier();
        return d->currentConfig.identifier();
    }
    return d->sessionProperty(key);
}

void ZNetworkSession::setSessionProperty(const ZString &key, const ZVariant &value)
{
    if (!d)
        return;
    if (key == ZLatin1String("ActiveConfiguration") || key == ZLatin1String("UserChoiceConfiguration"))
        return;
    d->setSessionProperty(key, value);
}

zuint64 ZNetworkSession::bytesWritten() const
{
    return d ? d->bytesWritten() : zuint64(0);
}

zuint64 ZNetworkSession::bytesReceived() const
{
    return d ? d->bytesReceived() : zuint64(0);
}

zuint64 ZNetworkSession::activeTime() const
{
    return d ? d->activeTime() : zuint64(0);
}

ZNetworkSession::UsagePolicies ZNetworkSession::usagePolicies() const
{
    return d ? d->usagePolicies() : UsagePolicies(NoPolicy);
}

namespace {

bool isPreferredConfigurationSignal(const ZMetaMethod &signal)
{
    const ZMetaObject &mo = ZNetworkSession::staticMetaObject;
    return signal == mo.method(mo.indexOfSignal("preferredConfigurationChanged(ZNetworkConfiguration,bool)"));
}

} // namespace

void ZNetworkSession::connectNotify(const ZMetaMethod &signal)
{
    ZObject::connectNotify(signal);
    if (d && isPreferredConfigurationSignal(signal))
        d->setALREnabled(true);
}

// Every disconnection turns roaming notices off, even while other connections remain.
void ZNetworkSession::disconnectNotify(const ZMetaMethod &signal)
{
    ZObject::disconnectNotify(signal);
    if (d && isPreferredConfigurationSignal(signal))
        d->setALREnabled(false);
}

// The registry's key: kind, bearer and purpose of the record; equality is the record's.
inline uint zHash(const ZNetworkConfiguration &config, uint seed = 0) noexcept
{
    return (uint(config.type()) | uint(config.bearerType()) << 8 | uint(config.purpose()) << 16) ^ seed;
}

namespace {

typedef ZHash<ZNetworkConfiguration, ZWeakPointer<ZNetworkSession>> SessionRegistry;

ZThreadStorage<SessionRegistry *> &sessionRegistries()
{
    static ZThreadStorage<SessionRegistry *> storage;
    return storage;
}

void deleteSessionLater(ZNetworkSession *session)
{
    session->deleteLater();
}

} // namespace

ZSharedPointer<ZNetworkSession> ZSharedNetworkSessionManager::sessionFor(const ZNetworkConfiguration &config)
{
    ZThreadStorage<SessionRegistry *> &storage = sessionRegistries();
    if (!storage.hasLocalData())
        storage.setLocalData(new SessionRegistry);
    SessionRegistry *registry = storage.localData();

    auto it = registry->constFind(config);
    if (it != registry->cend()) {
        ZSharedPointer<ZNetworkSession> session = it.value().toStrongRef();
        if (session)
            return session;
    }
    ZSharedPointer<ZNetworkSession> session(new ZNetworkSession(config), deleteSessionLater);
    registry->insert(config, session);
    return session;
}
