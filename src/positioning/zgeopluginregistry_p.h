#ifndef ZGEOPLUGINREGISTRY_P_H
#define ZGEOPLUGINREGISTRY_P_H
// The position plug-ins of the process: one factory loader, the provider table built from
// the plug-ins' "MetaData" (each record gets the member "index", the plug-in's place in the
// loader's list), the priority order, and the loading of one plug-in's factory.
#include "corelib/json/zjsonobject.h"
#include "corelib/text/zstring.h"
#include "corelib/tools/zhash.h"
#include "corelib/tools/zlist.h"
#include "positioning/zpositioningglobal.h"

class ZFactoryLoader;
class ZGeoPositionInfoSourceFactory;

namespace ZGeoPluginRegistry {
Z_POSITIONING_EXPORT ZFactoryLoader *loader();
// Provider name to plug-in record; a name declared twice keeps both, lookups give the last.
Z_POSITIONING_EXPORT const ZHash<ZString, ZJsonObject> &table();
Z_POSITIONING_EXPORT ZList<ZJsonObject> sorted();
Z_POSITIONING_EXPORT ZGeoPositionInfoSourceFactory *loadFactory(const ZJsonObject &record);
Z_POSITIONING_EXPORT bool comparePriority(const ZJsonObject &a, const ZJsonObject &b);
// Whether the record declares the kind: only a JSON true counts.
Z_POSITIONING_EXPORT bool declares(const ZJsonObject &record, const char *kind);
} // namespace ZGeoPluginRegistry

#endif // ZGEOPLUGINREGISTRY_P_H
