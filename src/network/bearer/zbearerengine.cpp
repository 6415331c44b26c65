#include "network/bearer/zbearerengine_p.h"

ZBearerEngine::ZBearerEngine(ZObject *parent) : ZObject(parent)
{
    zRegisterNetworkConfigurationMetaTypes();
}

namespace {

// Holders elsewhere keep their values but see a configuration that is gone.
void invalidateAll(ZHash<ZString, ZNetworkConfigurationPrivatePointer> &table)
{
    for (auto it = table.begin(); it != table.end(); ++it) {
        ZNetworkConfigurationPrivate *record = it.value().data();
        ZMutexLocker locker(&record->mutex);
        record->valid = false;
        record->identifier.clear();
    }
    table.clear();
}

bool anyShared(const ZHash<ZString, ZNetworkConfigurationPrivatePointer> &table)
{
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        if (it.value()->ref.load(std::memory_order_acquire) > 1)
            return true;
    }
    return false;
}

} // namespace

ZBearerEngine::~ZBearerEngine()
{
    ZMutexLocker locker(&mutex);
    invalidateAll(serviceNetworkTable);
    invalidateAll(accessPointTable);
    invalidateAll(userChoiceTable);
}

bool ZBearerEngine::requiresPolling() const
{
    return false;
}

bool ZBearerEngine::configurationsInUse() const
{
    ZMutexLocker locker(&mutex);
    return anyShared(accessPointTable) || anyShared(serviceNetworkTable) || anyShared(userChoiceTable);
}

ZBearerEnginePlugin::ZBearerEnginePlugin(ZObject *parent) : ZObject(parent) {}
ZBearerEnginePlugin::~ZBearerEnginePlugin() = default;
