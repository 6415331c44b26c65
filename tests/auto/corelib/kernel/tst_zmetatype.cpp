// Names, ids and flags of the built-in table; registration of custom types and typedefs.

#include "corelib/kernel/zmetatype_p.h"
#include "corelib/kernel/zvariant.h"

#include "corelib/io/zurl.h"
#include "corelib/itemmodels/zabstractitemmodel.h"
#include "corelib/json/zjsonarray.h"
#include "corelib/json/zjsondocument.h"
#include "corelib/json/zjsonobject.h"
#include "corelib/json/zjsonvalue.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zlocale.h"
#include "corelib/text/zregexp.h"
#include "corelib/text/zregularexpression.h"
#include "corelib/text/zstring.h"
#include "corelib/text/zstringlist.h"
#include "corelib/time/zdatetime.h"
#include "corelib/tools/zbitarray.h"
#include "shared/debugcapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

struct TableRow
{
    int id;
    const char *name;
    int size; // -1: not known to the core yet (class not in this build)
    int flags;
};

// The fixed built-in table, written out independently of the header that generates it.
const TableRow builtinRows[] = {
    {1, "bool", 1, 0x4}, {2, "int", 4, 0x4}, {3, "uint", 4, 0x4},
    {4, "zlonglong", 8, 0x4}, {5, "zulonglong", 8, 0x4}, {6, "double", 8, 0x4},
    {7, "ZChar", 2, 0x7}, {8, "ZVariantMap", int(sizeof(ZVariantMap)), 0x3},
    {9, "ZVariantList", int(sizeof(ZVariantList)), 0x7},
    {10, "ZString", int(sizeof(ZString)), 0x7},
    {11, "ZStringList", int(sizeof(ZStringList)), 0x7},
    {12, "ZByteArray", int(sizeof(ZByteArray)), 0x7},
    {13, "ZBitArray", int(sizeof(ZBitArray)), 0x7},
    {14, "ZDate", int(sizeof(ZDate)), 0x7}, {15, "ZTime", int(sizeof(ZTime)), 0x7},
    {16, "ZDateTime", int(sizeof(ZDateTime)), 0x7},
    {17, "ZUrl", int(sizeof(ZUrl)), 0x7}, {18, "ZLocale", int(sizeof(ZLocale)), 0x7}, {19, "ZRect", 16, 0x7},
    {20, "ZRectF", 32, 0x7}, {21, "ZSize", 8, 0x7}, {22, "ZSizeF", 16, 0x7},
    {23, "ZLine", 16, 0x7}, {24, "ZLineF", 32, 0x7}, {25, "ZPoint", 8, 0x7},
    {26, "ZPointF", 16, 0x7}, {27, "ZRegExp", int(sizeof(ZRegExp)), 0x7},
    {28, "ZVariantHash", int(sizeof(ZVariantHash)), 0x3}, {29, "ZEasingCurve", 8, 0x7}, {30, "ZUuid", 16, 0x4},
    {31, "void*", 8, 0x4}, {32, "long", 8, 0x4}, {33, "short", 2, 0x4}, {34, "char", 1, 0x4},
    {35, "ulong", 8, 0x4}, {36, "ushort", 2, 0x4}, {37, "uchar", 1, 0x4},
    {38, "float", 4, 0x4}, {39, "ZObject*", 8, 0xC}, {40, "signed char", 1, 0x4},
    {41, "ZVariant", int(sizeof(ZVariant)), 0x7}, {42, "ZModelIndex", int(sizeof(ZModelIndex)), 0x7}, {43, "void", 0, 0},
    {44, "ZRegularExpression", int(sizeof(ZRegularExpression)), 0x7}, {45, "ZJsonValue", int(sizeof(ZJsonValue)), 0x3},
    {46, "ZJsonObject", int(sizeof(ZJsonObject)), 0x3}, {47, "ZJsonArray", int(sizeof(ZJsonArray)), 0x3},
    {48, "ZJsonDocument", int(sizeof(ZJsonDocument)), 0x3},
    {64, "ZFont", 0, 0}, {65, "ZPixmap", 0, 0}, {66, "ZBrush", 0, 0}, {67, "ZColor", 0, 0},
    {68, "ZPalette", 0, 0}, {69, "ZIcon", 0, 0}, {70, "ZImage", 0, 0}, {71, "ZPolygon", 0, 0},
    {72, "ZRegion", 0, 0}, {73, "ZBitmap", 0, 0}, {74, "ZCursor", 0, 0},
    {75, "ZKeySequence", 0, 0}, {76, "ZPen", 0, 0}, {77, "ZTextLength", 0, 0},
    {78, "ZTextFormat", 0, 0}, {79, "ZMatrix", 0, 0}, {80, "ZTransform", 0, 0},
    {81, "ZMatrix4x4", 0, 0}, {82, "ZVector2D", 0, 0}, {83, "ZVector3D", 0, 0},
    {84, "ZVector4D", 0, 0}, {85, "ZQuaternion", 0, 0}, {86, "ZPolygonF", 0, 0},
    {121, "ZSizePolicy", 0, 0},
};

void *noCreate(const void *) { return nullptr; }
void noDelete(void *) {}
void *noConstruct(void *, const void *) { return nullptr; }
void noDestruct(void *) {}

int registerPlain(const char *name, int size = 4, ZMetaType::TypeFlags flags = ZMetaType::ByteMovable)
{
    return ZMetaType::registerType(name, noDelete, noCreate, noDestruct, noConstruct, size, flags,
                                   nullptr);
}

// Removes blanks after commas: enough of a normaliser to drive the retried look-up.
ZByteArray stripBlankAfterComma(const char *name)
{
    std::string s(name);
    for (size_t i = s.find(", "); i != std::string::npos; i = s.find(", "))
        s.erase(i + 1, 1);
    return ZByteArray(s.c_str(), int(s.size()));
}

} // namespace

TEST(ZMetaTypeTable, EveryBuiltinIdRoundTripsNameSizeAndFlags)
{
    for (const TableRow &row : builtinRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ZMetaType::type(row.name), row.id);
        ASSERT_NE(ZMetaType::typeName(row.id), nullptr);
        EXPECT_STREQ(ZMetaType::typeName(row.id), row.name);
        EXPECT_TRUE(ZMetaType::isRegistered(row.id));
        EXPECT_EQ(int(ZMetaType::typeFlags(row.id)), row.flags);
        EXPECT_EQ(ZMetaType::sizeOf(row.id), row.size < 0 ? 0 : row.size);
        // Only the classes this build has can make values.
        const bool hasOperations = row.size > 0;
        void *value = ZMetaType::create(row.id);
        EXPECT_EQ(value != nullptr, hasOperations);
        ZMetaType::destroy(row.id, value);
    }
    EXPECT_EQ(ZMetaType::Float, 38);
    EXPECT_EQ(ZMetaType::ZVariant, 41);
    EXPECT_EQ(ZMetaType::Void, 43);
    EXPECT_EQ(ZMetaType::HighestInternalId, 121);
}

TEST(ZMetaTypeTable, NameTableMapsEveryNameToItsId)
{
    ASSERT_EQ(zMetaTypeBuiltinNameCount(), 90);
    int id = -1;
    for (int i = 0; i < zMetaTypeBuiltinNameCount(); ++i) {
        const char *name = zMetaTypeBuiltinNameAt(i, &id);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(ZMetaType::type(name), id) << name;
    }
    EXPECT_EQ(zMetaTypeBuiltinNameAt(90, &id), nullptr);
    EXPECT_STREQ(zMetaTypeBuiltinNameAt(0, &id), "void");

    const struct { const char *name; int id; } aliases[] = {
        {"zint32", 2}, {"unsigned int", 3}, {"zuint32", 3}, {"long long", 4}, {"zint64", 4},
        {"unsigned long long", 5}, {"zuint64", 5}, {"zreal", 6}, {"zint16", 33},
        {"unsigned long", 35}, {"unsigned short", 36}, {"zuint16", 36}, {"unsigned char", 37},
        {"zuint8", 37}, {"zint8", 40}, {"ZList<ZVariant>", 9}, {"ZMap<ZString,ZVariant>", 8},
        {"ZHash<ZString,ZVariant>", 28},
    };
    for (const auto &a : aliases)
        EXPECT_EQ(ZMetaType::type(a.name), a.id) << a.name;
    // Other names never become the canonical one.
    EXPECT_STREQ(ZMetaType::typeName(40), "signed char");
    EXPECT_STREQ(ZMetaType::typeName(6), "double");
}

TEST(ZMetaTypeTable, UnassignedIdsHaveNothing)
{
    for (int id : {0, -5, 49, 50, 63, 87, 120, 122, 1000}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(ZMetaType::typeName(id), nullptr);
        EXPECT_FALSE(ZMetaType::isRegistered(id));
        EXPECT_EQ(ZMetaType::sizeOf(id), 0);
        EXPECT_EQ(int(ZMetaType::typeFlags(id)), 0);
    }
    EXPECT_TRUE(ZMetaType::isRegistered(ZMetaType::Void));
    EXPECT_EQ(ZMetaType::type(""), 0);
    EXPECT_EQ(ZMetaType::type(nullptr), 0);
    EXPECT_EQ(ZMetaType::type("NoSuchTypeAnywhere"), 0);
    // The blank after the comma is only found through the normaliser, which the
    // meta-object code installs.
    EXPECT_EQ(ZMetaType::type("ZMap<ZString, ZVariant>"), int(ZMetaType::ZVariantMap));
}

TEST(ZMetaTypeRegistry, TypedefTakesAPositionAndNamesItsType)
{
    const int a = registerPlain("TypedefOrderA");
    ASSERT_GE(a, int(ZMetaType::User));
    EXPECT_EQ(ZMetaType::registerTypedef("TypedefOrderAlias", a), a);
    const int b = registerPlain("TypedefOrderB");
    EXPECT_EQ(b, a + 2);
    EXPECT_EQ(ZMetaType::type("TypedefOrderAlias"), a);
    // The typedef's position answers with its name, but is no type of its own.
    EXPECT_STREQ(ZMetaType::typeName(a + 1), "TypedefOrderAlias");
    EXPECT_TRUE(ZMetaType::isRegistered(a + 1));
    EXPECT_STREQ(ZMetaType::typeName(b), "TypedefOrderB");
    EXPECT_EQ(ZMetaType::typeName(b + 1), nullptr);
    EXPECT_FALSE(ZMetaType::isRegistered(b + 1));
}

TEST(ZMetaTypeRegistry, TypedefOfBuiltinAndRedefinitionKeepsFirstMeaning)
{
    EXPECT_EQ(ZMetaType::registerTypedef("MyInteger", ZMetaType::Int), 2);
    EXPECT_EQ(ZMetaType::type("MyInteger"), 2);
    ZoTest::DebugCapture capture;
    EXPECT_EQ(ZMetaType::registerTypedef("MyInteger", ZMetaType::UInt), 2);
    EXPECT_EQ(capture.count("ZMetaType::registerTypedef: -- Type name 'MyInteger' previously "
                            "registered as typedef of 'int' [2], now registering as typedef of "
                            "'uint' [3]."), 1);
    EXPECT_EQ(ZMetaType::type("MyInteger"), 2);
    // Same meaning again: silent.
    EXPECT_EQ(ZMetaType::registerTypedef("MyInteger", ZMetaType::Int), 2);
    EXPECT_EQ(capture.total(), 1);
    EXPECT_EQ(ZMetaType::registerTypedef("", 2), -1);
}

TEST(ZMetaTypeRegistry, SecondRegistrationReturnsFirstIdAndAddsNoRecord)
{
    const int id = registerPlain("TwiceRegistered", 12, ZMetaType::ByteMovable);
    const int next = registerPlain("AfterTwiceRegistered");
    EXPECT_EQ(next, id + 1);
    EXPECT_EQ(registerPlain("TwiceRegistered", 12, ZMetaType::ByteMovable), id);
    // A difference only in DeclaredMetaType is ignored.
    EXPECT_EQ(registerPlain("TwiceRegistered", 12,
                            ZMetaType::ByteMovable | ZMetaType::DeclaredMetaType), id);
    EXPECT_EQ(ZMetaType::typeName(next + 1), nullptr);
    // A built-in name with its own size and flags gives the built-in id.
    EXPECT_EQ(ZMetaType::registerType("ZString", noDelete, noCreate, noDestruct, noConstruct,
                                      int(sizeof(ZString)), ZMetaType::TypeFlags(ZFlag(0x7)),
                                      nullptr), 10);
    EXPECT_EQ(ZMetaType::typeName(next + 1), nullptr);
}

TEST(ZMetaTypeRegistry, TypeNamedLikeTypedefOfIdPastTheTable)
{
    // A typedef may alias any int; registering a type under its name compares against an
    // absent type (size 0, no flags) instead of reading past the table.
    constexpr int farId = 900000;
    EXPECT_EQ(ZMetaType::registerTypedef("FarAlias", farId), farId);
    EXPECT_EQ(registerPlain("FarAlias", 0, ZMetaType::TypeFlags()), farId);
}

TEST(ZMetaTypeRegistry, IncompleteRegistrationIsRefused)
{
    EXPECT_EQ(ZMetaType::registerType("", noDelete, noCreate), -1);
    EXPECT_EQ(ZMetaType::registerType("NoCreator", noDelete, nullptr), -1);
    EXPECT_EQ(ZMetaType::registerType("NoDeleter", nullptr, noCreate), -1);
    EXPECT_EQ(ZMetaType::registerType("NoCtor", noDelete, noCreate, noDestruct, nullptr, 0,
                                      ZMetaType::TypeFlags(), nullptr), -1);
    EXPECT_EQ(ZMetaType::registerType("NoDtor", noDelete, noCreate, nullptr, noConstruct, 0,
                                      ZMetaType::TypeFlags(), nullptr), -1);
    for (const char *name : {"NoCreator", "NoDeleter", "NoCtor", "NoDtor"})
        EXPECT_EQ(ZMetaType::type(name), 0) << name;

    const int id = ZMetaType::registerType("ShortFormType", noDelete, noCreate);
    ASSERT_GE(id, int(ZMetaType::User));
    EXPECT_EQ(ZMetaType::sizeOf(id), 0);
    EXPECT_EQ(int(ZMetaType::typeFlags(id)), 0);
    int storage = 0x5a5a;
    EXPECT_EQ(ZMetaType::construct(id, &storage, nullptr), nullptr);
    ZMetaType::destruct(id, &storage);
    EXPECT_EQ(storage, 0x5a5a);
}

TEST(ZMetaTypeRegistry, OneNameFromManyThreadsGetsOneId)
{
    constexpr int threadCount = 8;
    for (int round = 0; round < 6; ++round) {
        const std::string name = "RacedType" + std::to_string(round);
        std::atomic<int> ready{0};
        std::vector<int> ids(threadCount, 0);
        std::vector<std::thread> threads;
        for (int t = 0; t < threadCount; ++t) {
            threads.emplace_back([&, t] {
                ready.fetch_add(1);
                while (ready.load() < threadCount)
                    std::this_thread::yield();
                ids[size_t(t)] = registerPlain(name.c_str());
            });
        }
        for (std::thread &t : threads)
            t.join();
        ASSERT_GE(ids[0], int(ZMetaType::User));
        for (int id : ids)
            EXPECT_EQ(id, ids[0]) << name;
        // Exactly one record was appended.
        EXPECT_STREQ(ZMetaType::typeName(ids[0]), name.c_str());
        EXPECT_EQ(ZMetaType::typeName(ids[0] + 1), nullptr);
        EXPECT_EQ(ZMetaType::type(name.c_str()), ids[0]);
    }
}

TEST(ZMetaTypeRegistry, LookUpRetriesUnderTheNormalisedName)
{
    const int id = registerPlain("Pairish<int,int>");
    zSetMetaTypeNameNormalizer(stripBlankAfterComma);
    EXPECT_EQ(ZMetaType::type("Pairish<int, int>"), id);
    EXPECT_EQ(ZMetaType::type("ZMap<ZString, ZVariant>"), 8);
    EXPECT_EQ(zMetaTypeIdOfNormalizedName("Pairish<int, int>"), 0);
    EXPECT_EQ(zMetaTypeIdOfNormalizedName("Pairish<int,int>"), id);
    // Registration normalises too.
    EXPECT_EQ(registerPlain("Pairish<int, int>"), id);
    zSetMetaTypeNameNormalizer(nullptr);
    EXPECT_EQ(ZMetaType::type("Pairish<int, int>"), 0);
}

TEST(ZMetaTypeRegistryDeathTest, FirstCustomIdsAreHandedOutInOrder)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A fresh process: nothing registered yet.
    EXPECT_EXIT(
        {
            if (ZMetaType::typeName(ZMetaType::User) || ZMetaType::sizeOf(ZMetaType::User)
                || ZMetaType::create(ZMetaType::User))
                std::_Exit(2);
            ZMetaType::destroy(ZMetaType::User, nullptr);
            const int a = registerPlain("FirstEver");
            const int b = registerPlain("SecondEver");
            std::_Exit(a == 1024 && b == 1025 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ZMetaTypeRegistryDeathTest, ChangedSizeOrFlagsEndTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            const int id = registerPlain("SizeChanges", 4);
            registerPlain("SizeChanges", 8);
            Z_UNUSED(id);
        },
        "ZMetaType::registerType: Binary compatibility break -- Size mismatch for type "
        "'SizeChanges' \\[1024\\]. Previously registered size 4, now registering size 8.");
    EXPECT_DEATH(
        {
            registerPlain("FlagsChange", 4, ZMetaType::ByteMovable);
            registerPlain("FlagsChange", 4, ZMetaType::ByteMovable | ZMetaType::EnumerationType);
        },
        "Type flags for type 'FlagsChange' \\[1024\\] don't match. Previously registered "
        "TypeFlags\\(0x104\\), now registering TypeFlags\\(0x114\\).*\nHint: \n");
    EXPECT_DEATH(
        {
            registerPlain("MovableChanges", 4, ZMetaType::ByteMovable);
            registerPlain("MovableChanges", 4, ZMetaType::TypeFlags());
        },
        "Hint: \nIt seems that the type was registered at least twice");
    EXPECT_DEATH(registerPlain("int", 8), "Size mismatch for type 'int' \\[2\\]");
}
