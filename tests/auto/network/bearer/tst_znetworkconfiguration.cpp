#include "network/bearer/zbearerengine_p.h"
#include "network/bearer/znetworkconfiguration.h"
#include "network/bearer/znetworkconfiguration_p.h"
#include "shared/messagecapture.h"

#include <gtest/gtest.h>

namespace {

typedef ZNetworkConfiguration C;

ZNetworkConfigurationPrivatePointer record(const char *id, C::Type type, C::BearerType bearer, bool valid = true)
{
    ZNetworkConfigurationPrivatePointer ptr(new ZNetworkConfigurationPrivate);
    ptr->identifier = ZString::fromLatin1(id);
    ptr->name = ptr->identifier;
    ptr->type = type;
    ptr->bearerType = bearer;
    ptr->state = C::Discovered;
    ptr->valid = valid;
    return ptr;
}

C config(const ZNetworkConfigurationPrivatePointer &ptr)
{
    return ZNetworkConfigurationPrivate::fromRecord(ptr);
}

// A bare engine that only keeps tables, to see what its end does to the records.
class TableEngine : public ZBearerEngine
{
public:
    bool hasIdentifier(const ZString &) override { return false; }
    ZNetworkConfigurationManager::Capabilities capabilities() const override { return {}; }
    ZNetworkSessionPrivate *createSessionBackend() override { return nullptr; }
    ZNetworkConfigurationPrivatePointer defaultConfiguration() override { return {}; }
};

} // namespace

TEST(ZNetworkConfiguration, nullConfigurationAnswersWithFixedValues)
{
    const C null;
    EXPECT_FALSE(null.isValid());
    EXPECT_EQ(C::Invalid, null.type());
    EXPECT_EQ(0x1, int(null.state()));
    EXPECT_EQ(C::BearerUnknown, null.bearerType());
    EXPECT_EQ(C::BearerUnknown, null.bearerTypeFamily());
    EXPECT_TRUE(null.bearerTypeName().isEmpty());
    EXPECT_TRUE(null.children().isEmpty());
    EXPECT_TRUE(null.identifier().isEmpty());
    EXPECT_TRUE(null.name().isEmpty());
    EXPECT_EQ(C::UnknownPurpose, null.purpose());
    EXPECT_FALSE(null.isRoamingAvailable());
    EXPECT_TRUE(null == C());
}

TEST(ZNetworkConfiguration, equalityIsIdentityOfTheRecord)
{
    const ZNetworkConfigurationPrivatePointer a = record("same", C::AccessPoint, C::BearerWLAN);
    const ZNetworkConfigurationPrivatePointer b = record("same", C::AccessPoint, C::BearerWLAN);
    const C first = config(a);
    C copy = first;
    EXPECT_TRUE(first == copy);
    EXPECT_TRUE(first != config(b)) << "identical fields, other record";
    EXPECT_TRUE(first != C());

    // Copies follow the engine's changes to the shared record.
    {
        ZMutexLocker locker(&a->mutex);
        a->name = ZString::fromLatin1("renamed");
    }
    EXPECT_EQ(ZString::fromLatin1("renamed"), copy.name());

    C other = config(b);
    copy.swap(other);
    EXPECT_TRUE(copy == config(b));
    EXPECT_TRUE(other == first);
}

TEST(ZNetworkConfiguration, bearerNamesAndFamilies)
{
    const struct {
        int bearer;
        const char *name;
        int family;
    } table[] = {
        { 0, "Unknown", 0 },  { 1, "Ethernet", 1 }, { 2, "WLAN", 2 },      { 3, "2G", 3 },
        { 4, "CDMA2000", 11 }, { 5, "WCDMA", 11 },   { 6, "HSPA", 11 },     { 7, "Bluetooth", 7 },
        { 8, "WiMAX", 12 },    { 9, "EVDO", 11 },    { 10, "LTE", 12 },     { 11, "3G", 11 },
        { 12, "4G", 12 },      { 13, "Unknown", 0 }, { -1, "Unknown", 0 },
    };
    for (const auto &row : table) {
        const C c = config(record("ap", C::AccessPoint, C::BearerType(row.bearer)));
        EXPECT_EQ(ZString::fromLatin1(row.name), c.bearerTypeName()) << row.bearer;
        ZoTest::WarningCapture warnings;
        EXPECT_EQ(row.family, int(c.bearerTypeFamily())) << row.bearer;
        if (row.bearer > 12 || row.bearer < 0)
            EXPECT_EQ("unknown bearer type " + std::to_string(row.bearer), warnings.last());
        else
            EXPECT_EQ("", warnings.last()) << row.bearer;
    }
}

TEST(ZNetworkConfiguration, bearerOfInvalidAndGroupConfigurations)
{
    const C gone = config(record("gone", C::AccessPoint, C::BearerWLAN, false));
    EXPECT_EQ(C::BearerUnknown, gone.bearerType());
    EXPECT_TRUE(gone.bearerTypeName().isEmpty());

    for (C::Type type : { C::ServiceNetwork, C::UserChoice }) {
        const C group = config(record("group", type, C::BearerWLAN));
        EXPECT_EQ(C::BearerWLAN, group.bearerType());
        EXPECT_TRUE(group.bearerTypeName().isEmpty()) << type;
    }
}

TEST(ZNetworkConfiguration, childrenDropInvalidMembers)
{
    const ZNetworkConfigurationPrivatePointer network = record("sn", C::ServiceNetwork, C::BearerUnknown);
    network->members.insert(5, record("five", C::AccessPoint, C::BearerWLAN));
    network->members.insert(1, record("one", C::AccessPoint, C::BearerEthernet));
    network->members.insert(3, record("three", C::AccessPoint, C::Bearer2G, false));

    const ZList<C> children = config(network).children();
    ASSERT_EQ(2, children.count());
    EXPECT_EQ(ZString::fromLatin1("one"), children.at(0).identifier());
    EXPECT_EQ(ZString::fromLatin1("five"), children.at(1).identifier());
    EXPECT_EQ(2, network->members.count());
    EXPECT_FALSE(network->members.contains(3));
    EXPECT_TRUE(children.at(0) == config(network->members.value(1))) << "children share the member records";

    // A service network that is gone lists nothing and leaves its map alone.
    network->valid = false;
    network->members.insert(3, record("three", C::AccessPoint, C::Bearer2G, false));
    EXPECT_TRUE(config(network).children().isEmpty());
    EXPECT_EQ(3, network->members.count());

    // Only service networks have children.
    const ZNetworkConfigurationPrivatePointer ap = record("ap", C::AccessPoint, C::BearerWLAN);
    ap->members.insert(1, record("x", C::AccessPoint, C::BearerWLAN));
    EXPECT_TRUE(config(ap).children().isEmpty());
}

TEST(ZBearerEngine, configurationsInUseCountsOutsideHolders)
{
    TableEngine engine;
    engine.accessPointTable.insert(ZString::fromLatin1("ap"), record("ap", C::AccessPoint, C::BearerWLAN));
    engine.serviceNetworkTable.insert(ZString::fromLatin1("sn"), record("sn", C::ServiceNetwork, C::BearerUnknown));
    engine.userChoiceTable.insert(ZString::fromLatin1("uc"), record("uc", C::UserChoice, C::BearerUnknown));
    EXPECT_FALSE(engine.configurationsInUse());
    for (const char *id : { "ap", "sn", "uc" }) {
        const ZString key = ZString::fromLatin1(id);
        {
            auto *table = id[0] == 'a' ? &engine.accessPointTable
                : id[0] == 's' ? &engine.serviceNetworkTable : &engine.userChoiceTable;
            const C held = config(table->value(key));
            EXPECT_TRUE(engine.configurationsInUse()) << id;
        }
        EXPECT_FALSE(engine.configurationsInUse()) << id;
    }
}

TEST(ZBearerEngine, endOfEngineInvalidatesHeldConfigurations)
{
    C ap, sn, uc;
    {
        TableEngine engine;
        engine.accessPointTable.insert(ZString::fromLatin1("ap"), record("ap", C::AccessPoint, C::BearerWLAN));
        engine.serviceNetworkTable.insert(ZString::fromLatin1("sn"), record("sn", C::ServiceNetwork, C::BearerUnknown));
        engine.userChoiceTable.insert(ZString::fromLatin1("uc"), record("uc", C::UserChoice, C::BearerUnknown));
        ap = config(engine.accessPointTable.value(ZString::fromLatin1("ap")));
        sn = config(engine.serviceNetworkTable.value(ZString::fromLatin1("sn")));
        uc = config(engine.userChoiceTable.value(ZString::fromLatin1("uc")));
        ASSERT_EQ(ZString::fromLatin1("WLAN"), ap.bearerTypeName());
    }
    for (const C &c : { ap, sn, uc }) {
        EXPECT_FALSE(c.isValid());
        EXPECT_TRUE(c.identifier().isEmpty());
        EXPECT_TRUE(c.bearerTypeName().isEmpty());
        EXPECT_EQ(C::BearerUnknown, c.bearerType());
    }
    EXPECT_EQ(ZString::fromLatin1("ap"), ap.name()) << "only validity and identifier go";
}
