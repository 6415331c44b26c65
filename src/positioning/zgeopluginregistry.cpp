#include "positioning/zgeopluginregistry_p.h"

#include "corelib/global/zglobalstatic.h"
#include "corelib/json/zjsonvalue.h"
#include "corelib/plugin/zfactoryloader_p.h"
#include "positioning/zgeopositioninfosourcefactory.h"

#include <algorithm>
#include <mutex>
#include <vector>

ZGeoPositionInfoSourceFactory::~ZGeoPositionInfoSourceFactory() = default;

Z_GLOBAL_STATIC_WITH_ARGS(ZFactoryLoader, positionLoader,
                          (ZGeoPositionInfoSourceFactory_iid, ZString::fromLatin1("/position"), Zo::CaseSensitive))

namespace {

struct ProviderTable
{
    std::once_flag built;
    ZHash<ZString, ZJsonObject> records;
};
ProviderTable providerTable;

} // namespace

namespace ZGeoPluginRegistry {

ZFactoryLoader *loader() { return positionLoader(); }

const ZHash<ZString, ZJsonObject> &table()
{
    // Built once: plug-ins installed later are seen after a restart.
    std::call_once(providerTable.built, [] {
        ZFactoryLoader *l = loader();
        if (!l)
            return;
        const ZList<ZJsonObject> meta = l->metaData();
        for (int i = 0; i < meta.size(); ++i) {
            ZJsonObject record = meta.at(i).value(ZString::fromLatin1("MetaData")).toObject();
            record.insert(ZString::fromLatin1("index"), i);
            const ZString provider = record.value(ZString::fromLatin1("Provider")).toString();
            providerTable.records.insertMulti(provider, record);
        }
    });
    return providerTable.records;
}

bool comparePriority(const ZJsonObject &a, const ZJsonObject &b)
{
    const ZString key = ZString::fromLatin1("Priority");
    const bool aHas = a.contains(key), bHas = b.contains(key);
    if (aHas != bHas)
        return aHas;
    const ZJsonValue aValue = a.value(key), bValue = b.value(key);
    if (aValue.isDouble() != bValue.isDouble())
        return aValue.isDouble();
    return aValue.toDouble() > bValue.toDouble();
}

ZList<ZJsonObject> sorted()
{
    const ZHash<ZString, ZJsonObject> &records = table();
    std::vector<ZJsonObject> list;
    for (auto it = records.constBegin(); it != records.constEnd(); ++it)
        list.push_back(it.value());
    std::stable_sort(list.begin(), list.end(), comparePriority);
    ZList<ZJsonObject> result;
    for (const ZJsonObject &record : list)
        result.append(record);
    return result;
}

ZGeoPositionInfoSourceFactory *loadFactory(const ZJsonObject &record)
{
    const int index = int(record.value(ZString::fromLatin1("index")).toDouble());
    if (index < 0)
        return nullptr;
    ZFactoryLoader *l = loader();
    ZObject *root = l ? l->instance(index) : nullptr;
    // The meta-object generator keeps no interface list, so the C++ cast stands in for it.
    return dynamic_cast<ZGeoPositionInfoSourceFactory *>(root);
}

bool declares(const ZJsonObject &record, const char *kind)
{
    const ZJsonValue value = record.value(ZString::fromLatin1(kind));
    return value.isBool() && value.toBool();
}

} // namespace ZGeoPluginRegistry
