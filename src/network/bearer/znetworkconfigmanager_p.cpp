// The process-wide manager:
// 1. Created on first use under a lock and published only after every engine has
//    initialised; the common path reads one atomic and takes no lock.
// 2. The application's post-routine takes the instance away and deletes it on the bearer
//    thread; until the next application object starts, no instance is made again.
// 3. Engine reports are ignored until the first update (plug-in loading) has run.
// 4. Polling: idle, waiting (timer running), polling (engines asked, not all answered);
//    the timer restarts only once every polled engine has answered.

#include "network/bearer/znetworkconfigmanager_p.h"
#include "network/bearer/zbearerengine_p.h"

#include "corelib/global/zglobalstatic.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zcoreapplication_p.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/kernel/ztimer.h"
#include "corelib/plugin/zfactoryloader_p.h"
#include "corelib/text/zstringlist.h"
#include "corelib/thread/zthread.h"

#include <atomic>

namespace {

std::atomic<ZNetworkConfigurationManagerPrivate *> instancePointer{nullptr};
std::atomic<int> shutdownFlag{0};
ZBasicMutex instanceMutex;

Z_GLOBAL_STATIC_WITH_ARGS(ZFactoryLoader, bearerEngineLoader,
                          (ZBearerEngineFactoryInterface_iid, ZString::fromLatin1("/bearer")))

bool includes(ZNetworkConfiguration::StateFlags state, ZNetworkConfiguration::StateFlag flag)
{
    return (state & flag) == flag;
}

void connectionShutdown()
{
    const int old = shutdownFlag.exchange(1, std::memory_order_acquire);
    Z_ASSERT(old == 0);
    (void)old;
    if (ZNetworkConfigurationManagerPrivate *instance = instancePointer.exchange(nullptr, std::memory_order_acquire))
        instance->cleanup();
}

void connectionStartup()
{
    const int old = shutdownFlag.exchange(0, std::memory_order_acquire);
    Z_ASSERT(old == 0 || old == 1);
    (void)old;
}

} // namespace

ZNetworkConfigurationManagerPrivate *zNetworkConfigurationManagerPrivate()
{
    ZNetworkConfigurationManagerPrivate *ptr = instancePointer.load(std::memory_order_acquire);
    if (ptr || shutdownFlag.load(std::memory_order_acquire))
        return ptr;

    ZMutexLocker locker(&instanceMutex);
    ptr = instancePointer.load(std::memory_order_acquire);
    if (ptr)
        return ptr;

    ptr = new ZNetworkConfigurationManagerPrivate;
    ZThread *mainThread = ZCoreApplicationPrivate::mainThread();
    if (ZThread::currentThread() == mainThread) {
        ZNetworkConfigurationManagerPrivate::addPreAndPostRoutine();
        ptr->initialize();
    } else {
        // The routines belong to the main thread: register them when this object dies there.
        ZObject *obj = new ZObject;
        ZObject::connect(obj, SIGNAL(destroyed()), ptr, SLOT(addPreAndPostRoutine()), Zo::DirectConnection);
        ptr->initialize();
        obj->moveToThread(mainThread);
        obj->deleteLater();
    }
    instancePointer.store(ptr, std::memory_order_release);
    return ptr;
}

ZNetworkConfigurationManagerPrivate::ZNetworkConfigurationManagerPrivate()
{
    zRegisterNetworkConfigurationMetaTypes();
}

ZNetworkConfigurationManagerPrivate::~ZNetworkConfigurationManagerPrivate()
{
    ZMutexLocker locker(&mutex);
    for (ZBearerEngine *engine : engineList)
        delete engine;
    engineList.clear();
    if (bearerThread)
        bearerThread->quit();
}

void ZNetworkConfigurationManagerPrivate::addPreAndPostRoutine()
{
    zAddPreRoutine(connectionStartup);
    zAddPostRoutine(connectionShutdown);
}

void ZNetworkConfigurationManagerPrivate::initialize()
{
    bearerThread = new ZThread;
    bearerThread->setObjectName(ZString::fromLatin1("Zo bearer thread"));
    bearerThread->moveToThread(ZCoreApplicationPrivate::mainThread());
    moveToThread(bearerThread);
    bearerThread->start(ZThread::InheritedPriority);
    updateConfigurations();
}

void ZNetworkConfigurationManagerPrivate::cleanup()
{
    ZThread *thread = bearerThread;
    deleteLater();
    if (thread->wait(5000))
        delete thread;
}

ZNetworkConfiguration ZNetworkConfigurationManagerPrivate::defaultConfiguration() const
{
    ZMutexLocker locker(&mutex);

    for (ZBearerEngine *engine : engineList) {
        const ZNetworkConfigurationPrivatePointer ptr = engine->defaultConfiguration();
        if (ptr)
            return ZNetworkConfigurationPrivate::fromRecord(ptr);
    }

    // An active service network, else the first discovered one.
    ZNetworkConfigurationPrivatePointer discovered;
    for (ZBearerEngine *engine : engineList) {
        ZMutexLocker engineLocker(&engine->mutex);
        for (auto it = engine->serviceNetworkTable.cbegin(); it != engine->serviceNetworkTable.cend(); ++it) {
            const ZNetworkConfigurationPrivatePointer &ptr = it.value();
            ZMutexLocker configLocker(&ptr->mutex);
            if (includes(ptr->state, ZNetworkConfiguration::Active))
                return ZNetworkConfigurationPrivate::fromRecord(ptr);
            if (!discovered && includes(ptr->state, ZNetworkConfiguration::Discovered))
                discovered = ptr;
        }
    }
    if (discovered)
        return ZNetworkConfigurationPrivate::fromRecord(discovered);

    // Among access points of one state, Ethernet beats WLAN beats the rest; an active one
    // beats a merely discovered one.
    ZNetworkConfigurationPrivatePointer best;
    for (ZBearerEngine *engine : engineList) {
        ZMutexLocker engineLocker(&engine->mutex);
        for (auto it = engine->accessPointTable.cbegin(); it != engine->accessPointTable.cend(); ++it) {
            const ZNetworkConfigurationPrivatePointer &ptr = it.value();
            ZMutexLocker configLocker(&ptr->mutex);
            if (!includes(ptr->state, ZNetworkConfiguration::Discovered))
                continue;
            if (!best) {
                best = ptr;
                continue;
            }
            ZMutexLocker bestLocker(&best->mutex);
            if (best->state == ptr->state) {
                switch (best->bearerType) {
                case ZNetworkConfiguration::BearerEthernet:
                    break;
                case ZNetworkConfiguration::BearerWLAN:
                    if (ptr->bearerType == ZNetworkConfiguration::BearerEthernet) {
                        bestLocker.unlock();
                        best = ptr;
                    }
                    break;
                default:
                    if (ptr->bearerType == ZNetworkConfiguration::BearerEthernet
                        || ptr->bearerType == ZNetworkConfiguration::BearerWLAN) {
                        bestLocker.unlock();
                        best = ptr;
                    }
                    break;
                }
            } else if (!includes(best->state, ZNetworkConfiguration::Active)) {
                bestLocker.unlock();
                best = ptr;
            }
        }
    }
    return ZNetworkConfigurationPrivate::fromRecord(best);
}

ZList<ZNetworkConfiguration> ZNetworkConfigurationManagerPrivate::allConfigurations(ZNetworkConfiguration::StateFlags filter) const
{
    ZList<ZNetworkConfiguration> result;
    ZMutexLocker locker(&mutex);
    for (ZBearerEngine *engine : engineList) {
        ZMutexLocker engineLocker(&engine->mutex);
        for (const auto *table : { &engine->accessPointTable, &engine->serviceNetworkTable }) {
            for (auto it = table->cbegin(); it != table->cend(); ++it) {
                const ZNetworkConfigurationPrivatePointer &ptr = it.value();
                ZMutexLocker configLocker(&ptr->mutex);
                if ((ptr->state & filter) == filter)
                    result.append(ZNetworkConfigurationPrivate::fromRecord(ptr));
            }
        }
    }
    return result;
}

ZNetworkConfiguration ZNetworkConfigurationManagerPrivate::configurationFromIdentifier(const ZString &identifier) const
{
    ZMutexLocker locker(&mutex);
    for (ZBearerEngine *engine : engineList) {
        ZMutexLocker engineLocker(&engine->mutex);
        for (const auto *table : { &engine->accessPointTable, &engine->serviceNetworkTable, &engine->userChoiceTable }) {
            auto it = table->constFind(identifier);
            if (it != table->cend())
                return ZNetworkConfigurationPrivate::fromRecord(it.value());
        }
    }
    return ZNetworkConfiguration();
}

bool ZNetworkConfigurationManagerPrivate::isOnline() const
{
    ZMutexLocker locker(&mutex);
    return !onlineIdentifiers.isEmpty();
}

ZNetworkConfigurationManager::Capabilities ZNetworkConfigurationManagerPrivate::capabilities() const
{
    ZMutexLocker locker(&mutex);
    ZNetworkConfigurationManager::Capabilities caps;
    for (ZBearerEngine *engine : engineList)
        caps |= engine->capabilities();
    return caps;
}

ZList<ZBearerEngine *> ZNetworkConfigurationManagerPrivate::engines() const
{
    ZMutexLocker locker(&mutex);
    return engineList;
}

void ZNetworkConfigurationManagerPrivate::configurationAdded(ZNetworkConfigurationPrivatePointer ptr)
{
    ZMutexLocker locker(&mutex);
    if (!firstUpdatePending)
        configurationAdded(ZNetworkConfigurationPrivate::fromRecord(ptr));

    ptr->mutex.lock();
    if (ptr->state == ZNetworkConfiguration::Active) {
        const ZString id = ptr->identifier;
        ptr->mutex.unlock();
        onlineIdentifiers.insert(id);
        if (!firstUpdatePending && onlineIdentifiers.count() == 1)
            onlineStateChanged(true);
    } else {
        ptr->mutex.unlock();
    }
}

void ZNetworkConfigurationManagerPrivate::configurationRemoved(ZNetworkConfigurationPrivatePointer ptr)
{
    ZMutexLocker locker(&mutex);
    ptr->mutex.lock();
    ptr->valid = false;
    const ZString id = ptr->identifier;
    ptr->mutex.unlock();

    if (!firstUpdatePending)
        configurationRemoved(ZNetworkConfigurationPrivate::fromRecord(ptr));

    onlineIdentifiers.remove(id);
    if (!firstUpdatePending && onlineIdentifiers.isEmpty())
        onlineStateChanged(false);
}

void ZNetworkConfigurationManagerPrivate::configurationChanged(ZNetworkConfigurationPrivatePointer ptr)
{
    ZMutexLocker locker(&mutex);
    if (!firstUpdatePending)
        configurationChanged(ZNetworkConfigurationPrivate::fromRecord(ptr));

    const bool wasOnline = !onlineIdentifiers.isEmpty();
    ptr->mutex.lock();
    if (ptr->state == ZNetworkConfiguration::Active)
        onlineIdentifiers.insert(ptr->identifier);
    else
        onlineIdentifiers.remove(ptr->identifier);
    ptr->mutex.unlock();

    const bool online = !onlineIdentifiers.isEmpty();
    if (!firstUpdatePending && online != wasOnline)
        onlineStateChanged(online);
}

void ZNetworkConfigurationManagerPrivate::updateConfigurations()
{
    ZMutexLocker locker(&mutex);

    if (firstUpdatePending) {
        if (zobject_cast<ZBearerEngine *>(sender()))
            return;

        updateInProgress = false;

        ZFactoryLoader *loader = bearerEngineLoader();
        ZBearerEngine *generic = nullptr;
        ZStringList keys;
        const ZMultiMap<int, ZString> keyMap = loader->keyMap();
        for (auto it = keyMap.cbegin(); it != keyMap.cend(); ++it) {
            const ZString &key = it.value();
            if (keys.contains(key))
                continue;
            keys.append(key);
            const int index = keyMap.key(key, -1);
            if (index < 0)
                continue;
            ZBearerEnginePlugin *plugin = zobject_cast<ZBearerEnginePlugin *>(loader->instance(index));
            if (!plugin)
                continue;
            ZBearerEngine *engine = plugin->create(key);
            if (!engine)
                continue;
            if (key == ZLatin1String("generic"))
                generic = engine;
            else
                engineList.append(engine);
            engine->moveToThread(bearerThread);
            connect(engine, SIGNAL(updateCompleted()), this, SLOT(updateConfigurations()), Zo::QueuedConnection);
            connect(engine, SIGNAL(configurationAdded(ZNetworkConfigurationPrivatePointer)),
                    this, SLOT(configurationAdded(ZNetworkConfigurationPrivatePointer)), Zo::QueuedConnection);
            connect(engine, SIGNAL(configurationRemoved(ZNetworkConfigurationPrivatePointer)),
                    this, SLOT(configurationRemoved(ZNetworkConfigurationPrivatePointer)), Zo::QueuedConnection);
            connect(engine, SIGNAL(configurationChanged(ZNetworkConfigurationPrivatePointer)),
                    this, SLOT(configurationChanged(ZNetworkConfigurationPrivatePointer)), Zo::QueuedConnection);
        }
        if (generic)
            engineList.append(generic);
    }

    ZBearerEngine *engine = zobject_cast<ZBearerEngine *>(sender());
    if (engine && !pendingUpdateEngines.isEmpty())
        pendingUpdateEngines.remove(engine);

    if (updateInProgress && pendingUpdateEngines.isEmpty()) {
        updateInProgress = false;
        configurationUpdateComplete();
    }

    if (engine && !polledEngines.isEmpty()) {
        polledEngines.remove(engine);
        if (polledEngines.isEmpty())
            startPolling();
    }

    if (firstUpdatePending) {
        firstUpdatePending = false;
        const ZList<ZBearerEngine *> enginesToInitialize = engineList;
        locker.unlock();
        // Unlocked: an engine may call back into the manager while it initialises.
        for (ZBearerEngine *e : enginesToInitialize)
            ZMetaObject::invokeMethod(e, "initialize", Zo::BlockingQueuedConnection);
    }
}

void ZNetworkConfigurationManagerPrivate::performAsyncConfigurationUpdate()
{
    ZMutexLocker locker(&mutex);
    if (engineList.isEmpty()) {
        configurationUpdateComplete();
        return;
    }
    updateInProgress = true;
    for (ZBearerEngine *engine : engineList) {
        pendingUpdateEngines.insert(engine);
        ZMetaObject::invokeMethod(engine, "requestUpdate");
    }
}

bool ZNetworkConfigurationManagerPrivate::pollWorthwhile(ZBearerEngine *engine) const
{
    return engine->requiresPolling() && (forcedPollingCount != 0 || engine->configurationsInUse());
}

void ZNetworkConfigurationManagerPrivate::startPolling()
{
    ZMutexLocker locker(&mutex);
    if (!pollingTimer) {
        pollingTimer = new ZTimer(this);
        pollingTimer->setInterval(10000);
        pollingTimer->setSingleShot(true);
        connect(pollingTimer, SIGNAL(timeout()), this, SLOT(pollEngines()));
    }
    if (pollingTimer->isActive())
        return;
    for (ZBearerEngine *engine : engineList) {
        if (pollWorthwhile(engine)) {
            pollingTimer->start();
            break;
        }
    }
}

void ZNetworkConfigurationManagerPrivate::pollEngines()
{
    ZMutexLocker locker(&mutex);
    for (ZBearerEngine *engine : engineList) {
        if (pollWorthwhile(engine)) {
            polledEngines.insert(engine);
            ZMetaObject::invokeMethod(engine, "requestUpdate");
        }
    }
}

void ZNetworkConfigurationManagerPrivate::enablePolling()
{
    ZMutexLocker locker(&mutex);
    ++forcedPollingCount;
    if (forcedPollingCount == 1)
        ZMetaObject::invokeMethod(this, "startPolling");
}

void ZNetworkConfigurationManagerPrivate::disablePolling()
{
    ZMutexLocker locker(&mutex);
    --forcedPollingCount;
}
