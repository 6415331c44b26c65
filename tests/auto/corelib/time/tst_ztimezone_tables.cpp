#include "corelib/text/zlocale_data_p.h"
#include "corelib/time/ztimezone.h"
#include "corelib/time/ztimezoneprivate_data_p.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// The id tables against the Windows zone mapping they were generated from (read here by a
// reader of its own) and the standard offsets against the tz database through the C library.

namespace {

std::string s(const ZByteArray &b) { return std::string(b.constData(), size_t(b.size())); }

std::string joined(const ZList<ZByteArray> &ids)
{
    std::string out;
    for (const ZByteArray &id : ids)
        out += (out.empty() ? "" : " ") + s(id);
    return out;
}

std::vector<std::string> split(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string part; in >> part;)
        out.push_back(part);
    return out;
}

struct Mapping {
    std::string windowsId;
    std::string territory;
    std::string ids;
};

std::string attribute(const std::string &tag, const char *name)
{
    const std::string key = std::string(" ") + name + "=\"";
    const size_t at = tag.find(key);
    if (at == std::string::npos)
        return std::string();
    const size_t begin = at + key.size();
    return tag.substr(begin, tag.find('"', begin) - begin);
}

const std::vector<Mapping> &mappings()
{
    static const std::vector<Mapping> all = [] {
        std::ifstream in(ZO_WINDOWS_ZONES_XML);
        std::stringstream buffer;
        buffer << in.rdbuf();
        const std::string xml = buffer.str();
        std::vector<Mapping> out;
        for (size_t at = xml.find("<mapZone "); at != std::string::npos;
             at = xml.find("<mapZone ", at + 1)) {
            const std::string tag = xml.substr(at, xml.find('>', at) - at);
            out.push_back({ attribute(tag, "other"), attribute(tag, "territory"),
                            attribute(tag, "type") });
        }
        return out;
    }();
    return all;
}

ZLocale::Country countryOf(const std::string &territory)
{
    if (territory == "ZZ")
        return ZLocale::AnyCountry;
    const std::u16string code(territory.begin(), territory.end());
    return ZLocalePrivate::codeToCountry(code.data(), zsizetype(code.size()));
}

ZByteArray b(const std::string &text) { return ZByteArray(text.c_str()); }

} // namespace

TEST(ZTimeZoneTables, TheMappingWasRead)
{
    // Guards the reader: an empty or misread file would make the other tests vacuous.
    ASSERT_GT(mappings().size(), 400u);
    for (const Mapping &m : mappings()) {
        EXPECT_FALSE(m.windowsId.empty());
        EXPECT_FALSE(m.territory.empty());
        EXPECT_FALSE(m.ids.empty());
    }
}

TEST(ZTimeZoneTables, RowCountsFollowTheData)
{
    std::set<std::string> windowsIds;
    size_t zoneRows = 0;
    for (const Mapping &m : mappings()) {
        windowsIds.insert(m.windowsId);
        if (m.territory != "001")
            ++zoneRows;
    }
    EXPECT_EQ(size_t(ZoTimeZoneData::windowsDataTableSize), windowsIds.size());
    EXPECT_EQ(size_t(ZoTimeZoneData::zoneDataTableSize), zoneRows);
    EXPECT_EQ(ZoTimeZoneData::utcDataTableSize, 39);
    // Each table ends in an all-zero row.
    const auto &lastZone = ZoTimeZoneData::zoneDataTable[ZoTimeZoneData::zoneDataTableSize];
    EXPECT_EQ(lastZone.windowsKey + lastZone.country + lastZone.ianaIds, 0);
    EXPECT_EQ(ZoTimeZoneData::windowsDataTable[ZoTimeZoneData::windowsDataTableSize].windowsKey, 0);
}

TEST(ZTimeZoneTables, EveryWindowsIdConvertsAsTheMappingSays)
{
    std::map<std::string, std::vector<std::string>> all;
    for (const Mapping &m : mappings()) {
        const ZByteArray windowsId = b(m.windowsId);
        if (m.territory == "001") {
            EXPECT_EQ(s(ZTimeZone::windowsIdToDefaultIanaId(windowsId)), m.ids) << m.windowsId;
            continue;
        }
        const ZLocale::Country country = countryOf(m.territory);
        ASSERT_TRUE(country != ZLocale::AnyCountry || m.territory == "ZZ") << m.territory;
        // Per country: the stored order, not sorted.
        EXPECT_EQ(joined(ZTimeZone::windowsIdToIanaIds(windowsId, country)), m.ids)
            << m.windowsId << " " << m.territory;
        EXPECT_EQ(s(ZTimeZone::windowsIdToDefaultIanaId(windowsId, country)), split(m.ids).front())
            << m.windowsId << " " << m.territory;
        for (const std::string &id : split(m.ids)) {
            all[m.windowsId].push_back(id);
            EXPECT_EQ(s(ZTimeZone::ianaIdToWindowsId(b(id))), m.windowsId) << id;
        }
    }
    ASSERT_FALSE(all.empty());
    for (auto &[windowsId, ids] : all) {
        std::sort(ids.begin(), ids.end());
        std::string expected;
        for (const std::string &id : ids)
            expected += (expected.empty() ? "" : " ") + id;
        EXPECT_EQ(joined(ZTimeZone::windowsIdToIanaIds(b(windowsId))), expected) << windowsId;
    }
}

TEST(ZTimeZoneTables, ConversionsOfTellingIds)
{
    const struct { const char *iana; const char *windows; } toWindows[] = {
        { "Europe/Berlin", "W. Europe Standard Time" },
        { "Asia/Calcutta", "India Standard Time" },
        { "Asia/Kolkata", "" },     // the data spell it Asia/Calcutta; no alias resolution
        { "UTC", "" },
        { "Etc/GMT", "UTC" },
        { "europe/berlin", "" },
        { "Europe/Berlin Europe/Busingen", "" },   // a stored list is not one id
        { "Europe", "" },
        { "", "" },
    };
    for (const auto &c : toWindows)
        EXPECT_EQ(s(ZTimeZone::ianaIdToWindowsId(ZByteArray(c.iana))), c.windows) << c.iana;

    const ZByteArray wEurope("W. Europe Standard Time");
    EXPECT_EQ(s(ZTimeZone::windowsIdToDefaultIanaId(wEurope)), "Europe/Berlin");
    EXPECT_EQ(s(ZTimeZone::windowsIdToDefaultIanaId(ZByteArray("w. europe standard time"))), "");
    const ZList<ZByteArray> europe = ZTimeZone::windowsIdToIanaIds(wEurope);
    EXPECT_EQ(europe.size(), 17);
    EXPECT_EQ(s(europe.first()), "Arctic/Longyearbyen");
    EXPECT_EQ(s(europe.last()), "Europe/Zurich");
    EXPECT_EQ(joined(ZTimeZone::windowsIdToIanaIds(wEurope, ZLocale::Germany)),
              "Europe/Berlin Europe/Busingen");
    // In this release of the mapping America/Danmarkshavn belongs to another Windows zone.
    EXPECT_EQ(joined(ZTimeZone::windowsIdToIanaIds(ZByteArray("UTC"))), "Etc/GMT Etc/UTC");
    EXPECT_EQ(joined(ZTimeZone::windowsIdToIanaIds(ZByteArray("UTC"), ZLocale::AnyCountry)),
              "Etc/UTC Etc/GMT");

    const ZByteArray pacific("Pacific Standard Time");
    EXPECT_EQ(s(ZTimeZone::windowsIdToDefaultIanaId(pacific, ZLocale::UnitedStates)),
              "America/Los_Angeles");
    EXPECT_EQ(s(ZTimeZone::windowsIdToDefaultIanaId(pacific, ZLocale::Germany)), "");

    for (const char *unknown : { "Mars Standard Time", "", "UTC " }) {
        const ZByteArray id(unknown);
        EXPECT_TRUE(ZTimeZone::windowsIdToDefaultIanaId(id).isEmpty()) << unknown;
        EXPECT_TRUE(ZTimeZone::windowsIdToDefaultIanaId(id, ZLocale::AnyCountry).isEmpty());
        EXPECT_TRUE(ZTimeZone::windowsIdToIanaIds(id).isEmpty()) << unknown;
        EXPECT_TRUE(ZTimeZone::windowsIdToIanaIds(id, ZLocale::AnyCountry).isEmpty());
    }
}

namespace {

// Restores TZ for the local-time tests that share the process.
class TzEnvironment
{
public:
    TzEnvironment()
    {
        const char *old = std::getenv("TZ");
        hadTz = old != nullptr;
        if (old)
            saved = old;
    }
    ~TzEnvironment()
    {
        if (hadTz)
            setenv("TZ", saved.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // The zone's standard offset in the given year, as glibc reads the tz database; false
    // when both probes are in daylight time.
    bool standardOffset(const std::string &zone, int year, long *offset)
    {
        setenv("TZ", zone.c_str(), 1);
        tzset();
        for (int month : { 0, 6 }) {
            struct tm probe = {};
            probe.tm_year = year - 1900;
            probe.tm_mon = month;
            probe.tm_mday = 15;
            probe.tm_hour = 12;
            const time_t t = timegm(&probe);
            struct tm local;
            localtime_r(&t, &local);
            if (local.tm_isdst == 0) {
                *offset = local.tm_gmtoff;
                return true;
            }
        }
        return false;
    }

private:
    bool hadTz = false;
    std::string saved;
};

} // namespace

TEST(ZTimeZoneTables, StandardOffsetsAgreeWithTheTzDatabase)
{
    // The import read the rules of 2025, the year of the tz database it came from.
    const int year = 2025;
    TzEnvironment env;
    int checked = 0;
    for (int i = 0; i < ZoTimeZoneData::windowsDataTableSize; ++i) {
        const ZoTimeZoneData::WindowsData &row = ZoTimeZoneData::windowsDataTable[i];
        const std::string windowsId = ZoTimeZoneData::windowsIdText + row.windowsId;
        const std::string zone = ZoTimeZoneData::ianaIdText + row.defaultIanaId;
        EXPECT_EQ(row.windowsKey, i + 1);
        EXPECT_EQ(s(ZTimeZone::windowsIdToDefaultIanaId(b(windowsId))), zone);
        long offset = 0;
        if (!env.standardOffset(zone, year, &offset)) {
            ADD_FAILURE() << zone << " has no standard time in " << year;
            continue;
        }
        EXPECT_EQ(row.offsetSeconds, offset) << windowsId << " (" << zone << ")";
        ++checked;
    }
    EXPECT_EQ(checked, ZoTimeZoneData::windowsDataTableSize);

    const struct { const char *windowsId; int offset; } telling[] = {
        { "Afghanistan Standard Time", 16200 }, { "Alaskan Standard Time", -32400 },
        { "Dateline Standard Time", -43200 }, { "India Standard Time", 19800 },
        { "Nepal Standard Time", 20700 }, { "Pacific Standard Time", -28800 },
        { "UTC", 0 }, { "W. Europe Standard Time", 3600 },
    };
    for (const auto &c : telling) {
        bool found = false;
        for (int i = 0; i < ZoTimeZoneData::windowsDataTableSize; ++i) {
            const ZoTimeZoneData::WindowsData &row = ZoTimeZoneData::windowsDataTable[i];
            if (c.windowsId == std::string(ZoTimeZoneData::windowsIdText + row.windowsId)) {
                EXPECT_EQ(row.offsetSeconds, c.offset) << c.windowsId;
                found = true;
            }
        }
        EXPECT_TRUE(found) << c.windowsId;
    }
}

TEST(ZTimeZoneTables, FixedOffsetRowsMatchTheirIds)
{
    for (int i = 0; i < ZoTimeZoneData::utcDataTableSize; ++i) {
        const ZoTimeZoneData::UtcData &row = ZoTimeZoneData::utcDataTable[i];
        const std::string id = ZoTimeZoneData::ianaIdText + row.ianaId;
        int expected = 0;
        if (id != "UTC") {
            ASSERT_EQ(id.size(), 9u) << id;
            const int sign = id[3] == '-' ? -1 : 1;
            expected = sign * (std::stoi(id.substr(4, 2)) * 3600 + std::stoi(id.substr(7, 2)) * 60);
        }
        EXPECT_EQ(row.offsetSeconds, expected) << id;
    }
    EXPECT_EQ(std::string(ZoTimeZoneData::ianaIdText + ZoTimeZoneData::utcDataTable[0].ianaId), "UTC");
    EXPECT_EQ(std::string(ZoTimeZoneData::ianaIdText + ZoTimeZoneData::utcDataTable[38].ianaId),
              "UTC+14:00");
}
