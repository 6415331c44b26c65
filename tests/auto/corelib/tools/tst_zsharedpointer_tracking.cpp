// Shared pointers built with the registry of owned objects. Types here live in an
// unnamed namespace so their instantiations never mix with untracked ones.
#define ZO_SHAREDPOINTER_TRACK_POINTERS
#include "corelib/tools/zsharedpointer.h"

#include "corelib/text/zstring.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

struct Item
{
    int value = 0;
};

void noDelete(Item *) {}

std::string pointerText(const volatile void *p)
{
    return ZString::asprintf("%p", const_cast<const void *>(p)).toStdString();
}

} // namespace

TEST(ZSharedPointerTracking, OwnershipPassesFromOnePointerToTheNext)
{
    Item item;
    {
        ZSharedPointer<Item> first(&item, noDelete);
        ZSharedPointer<Item> copy = first; // same record: no second registration
        ZWeakPointer<Item> weak = first;
        EXPECT_EQ(weak.toStrongRef(), first);
    }
    // The first record was removed when its object went, so a new owner may register.
    ZSharedPointer<Item> second(&item, noDelete);
    ZSharedPointer<Item> made = ZSharedPointer<Item>::create();
    made->value = 3;
    EXPECT_EQ(made->value, 3);
}

TEST(ZSharedPointerTrackingDeathTest, TwoOwnersOfOneObjectStop)
{
    Item item;
    ZSharedPointer<Item> first(&item, noDelete);
    const std::string expected = "pointer " + pointerText(&item)
        + " was already tracked by another ZSharedPointer object " + pointerText(first.d_ptr());
    EXPECT_DEATH({ ZSharedPointer<Item> second(&item, noDelete); }, expected.c_str());
}

TEST(ZSharedPointerTrackingDeathTest, RemovingAnUnknownRecordStops)
{
    int never = 0;
    const std::string expected = "pointer " + pointerText(&never)
        + " was not tracked. To use ZO_SHAREDPOINTER_TRACK_POINTERS, you have to enable it throughout in your code.";
    EXPECT_DEATH(ZoSharedPointer::internalSafetyCheckRemove(&never), expected.c_str());
}

namespace {
int g_lateA = 0;
int g_lateB = 0;
// Runs after the registry was destroyed at exit: neither call may stop the program.
void useRegistryAfterExit()
{
    ZoSharedPointer::internalSafetyCheckAdd(&g_lateA, &g_lateB);
    ZoSharedPointer::internalSafetyCheckAdd(&g_lateB, &g_lateB); // would be a second owner
    ZoSharedPointer::internalSafetyCheckRemove(&g_lateA);
    ZoSharedPointer::internalSafetyCheckRemove(&g_lateA); // would be unknown
    std::_Exit(7);
}
} // namespace

TEST(ZSharedPointerTrackingDeathTest, RegistryIsSilentAfterExit)
{
    // A fresh process, so the registry is created after the handler is registered and
    // is therefore destroyed before it runs.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atexit(useRegistryAfterExit);
            Item item;
            ZSharedPointer<Item> p(&item, noDelete); // creates the registry
            p.reset();
            std::exit(0);
        },
        ::testing::ExitedWithCode(7), "");
    GTEST_FLAG_SET(death_test_style, style);
}
