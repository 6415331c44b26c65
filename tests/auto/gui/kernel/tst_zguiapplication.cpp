#include "gui/image/zplatformpixmap_p.h"
#include "gui/kernel/zguiapplication.h"
#include "gui/kernel/zguiapplication_p.h"
#include "gui/kernel/zplatformintegration_p.h"
#include "shared/coreapplicationfixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

int drawHelperCalls = 0;
void countDrawHelperInit()
{
    ++drawHelperCalls;
}

class GuiApplicationTest : public ::testing::Test
{
protected:
    std::unique_ptr<ZGuiApplication> make()
    {
        ZCoreApplication::setEventDispatcher(new CountingDispatcher);
        return std::unique_ptr<ZGuiApplication>(new ZGuiApplication(argc, argv));
    }
    char arg0[16] = "tst_gui.bin";
    char *argv[2] = { arg0, nullptr };
    int argc = 1;
};

TEST_F(GuiApplicationTest, startUpPreparesDrawHelpersOnceAndTheIntegration)
{
    EXPECT_EQ(ZGuiApplication::instance(), nullptr);
    EXPECT_EQ(ZGuiApplicationPrivate::platformIntegration(), nullptr);

    void (*previous)() = ZGuiApplicationPrivate::drawHelperInit;
    ZGuiApplicationPrivate::drawHelperInit = countDrawHelperInit;
    drawHelperCalls = 0;
    {
        auto app = make();
        EXPECT_EQ(drawHelperCalls, 1);
        EXPECT_EQ(ZGuiApplication::instance(), app.get());
        EXPECT_NE(ZGuiApplicationPrivate::instance(), nullptr);
        EXPECT_NE(ZGuiApplicationPrivate::platformIntegration(), nullptr);
        EXPECT_EQ(ZGuiApplication::primaryScreen(), nullptr);
    }
    ZGuiApplicationPrivate::drawHelperInit = previous;
    EXPECT_EQ(drawHelperCalls, 1);
    EXPECT_EQ(ZGuiApplication::instance(), nullptr);
    EXPECT_EQ(ZGuiApplicationPrivate::platformIntegration(), nullptr);
}

TEST_F(GuiApplicationTest, baseIntegrationServesRasterPixmapsAndFewCapabilities)
{
    const ZPlatformIntegration integration;
    for (int cap = 1; cap <= 16; ++cap) {
        const bool expected = cap >= 10 && cap <= 12;
        EXPECT_EQ(integration.hasCapability(ZPlatformIntegration::Capability(cap)), expected) << cap;
    }
    EXPECT_EQ(integration.createImagePaintEngine(nullptr), nullptr);
    for (ZPlatformPixmap::PixelType type : {ZPlatformPixmap::PixelTypePixmap, ZPlatformPixmap::PixelTypeBitmap}) {
        std::unique_ptr<ZPlatformPixmap> p(integration.createPlatformPixmap(type));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->classId(), 0);
        EXPECT_EQ(p->pixelType(), type);
        EXPECT_TRUE(p->isNull());
    }
}

TEST(VisualAlignment, leftAndRightBecomeAbsolute)
{
    using Zo::Alignment;
    struct Case { Zo::LayoutDirection dir; Alignment in; Alignment out; };
    const Case cases[] = {
        {Zo::LeftToRight, Alignment(), Alignment(Zo::AlignLeft | Zo::AlignAbsolute)},
        {Zo::RightToLeft, Alignment(), Alignment(Zo::AlignRight | Zo::AlignAbsolute)},
        {Zo::RightToLeft, Zo::AlignLeft | Zo::AlignTop, Zo::AlignRight | Zo::AlignAbsolute | Zo::AlignTop},
        {Zo::RightToLeft, Alignment(Zo::AlignRight), Alignment(Zo::AlignLeft | Zo::AlignAbsolute)},
        {Zo::LeftToRight, Alignment(Zo::AlignRight), Alignment(Zo::AlignRight | Zo::AlignAbsolute)},
        {Zo::RightToLeft, Zo::AlignLeft | Zo::AlignAbsolute, Zo::AlignLeft | Zo::AlignAbsolute},
        {Zo::RightToLeft, Alignment(Zo::AlignHCenter), Alignment(Zo::AlignHCenter)},
        {Zo::RightToLeft, Alignment(Zo::AlignVCenter), Alignment(Zo::AlignVCenter | Zo::AlignRight | Zo::AlignAbsolute)},
        {Zo::RightToLeft, Alignment(Zo::AlignJustify), Alignment(Zo::AlignJustify)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(int(ZGuiApplicationPrivate::visualAlignment(c.dir, c.in)), int(c.out))
                << int(c.dir) << " " << int(c.in);
}

TEST(LayoutDirection, isStoredAndAnswered)
{
    const Zo::LayoutDirection before = ZGuiApplication::layoutDirection();
    ZGuiApplication::setLayoutDirection(Zo::RightToLeft);
    EXPECT_TRUE(ZGuiApplication::isRightToLeft());
    ZGuiApplication::setLayoutDirection(Zo::LeftToRight);
    EXPECT_TRUE(ZGuiApplication::isLeftToRight());
    ZGuiApplication::setLayoutDirection(before);
}

} // namespace
