#ifndef ZTIMEZONEPRIVATE_DATA_P_H
#define ZTIMEZONEPRIVATE_DATA_P_H

#include "corelib/global/zglobal.h"

// The zone id tables, generated from the Windows zone mapping and the tz database import.
// Id fields are byte offsets of NUL-terminated texts in windowsIdText or ianaIdText; an
// ianaIdText entry may hold several ids separated by single spaces. Each table ends in an
// all-zero row that is not counted in its size. Exported for the tests that check them
// against their sources.
namespace ZoTimeZoneData {

struct ZoneData {
    zuint16 windowsKey;    // 1-based key of the row's Windows zone
    zuint16 country;       // ZLocale::Country; 0 for no country
    zuint16 ianaIds;       // space-separated id list
};

struct WindowsData {
    zuint16 windowsKey;
    zuint16 windowsId;
    zuint16 defaultIanaId;
    zint32 offsetSeconds;  // standard offset
};

struct UtcData {
    zuint16 ianaId;
    zint32 offsetSeconds;
};

Z_CORE_EXPORT extern const int zoneDataTableSize;
Z_CORE_EXPORT extern const int windowsDataTableSize;
Z_CORE_EXPORT extern const int utcDataTableSize;
Z_CORE_EXPORT extern const ZoneData zoneDataTable[];
Z_CORE_EXPORT extern const WindowsData windowsDataTable[];
Z_CORE_EXPORT extern const UtcData utcDataTable[];
Z_CORE_EXPORT extern const char windowsIdText[];
Z_CORE_EXPORT extern const char ianaIdText[];

} // namespace ZoTimeZoneData

#endif // ZTIMEZONEPRIVATE_DATA_P_H
