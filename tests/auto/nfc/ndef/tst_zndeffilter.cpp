#include "nfc/zndeffilter.h"

#include <gtest/gtest.h>

TEST(ZNdefFilter, ClearRestoresTheNewState)
{
    ZNdefFilter f;
    EXPECT_EQ(f.recordCount(), 0);
    EXPECT_FALSE(f.orderMatch());
    f.setOrderMatch(true);
    f.appendRecord(ZNdefRecord::Mime, "image/png");
    f.clear();
    EXPECT_EQ(f.recordCount(), 0);
    EXPECT_FALSE(f.orderMatch());
}

TEST(ZNdefFilter, CopiesAreIndependentAndEntriesKeepOrder)
{
    ZNdefFilter f;
    f.appendRecord(ZNdefRecord::NfcRtd, "T", 0, 3);
    ZNdefFilter g = f;
    g.appendRecord(ZNdefFilter::Record{ZNdefRecord::Uri, "http://x", 2, 5});
    g.setOrderMatch(true);
    EXPECT_EQ(f.recordCount(), 1);
    EXPECT_FALSE(f.orderMatch());
    ASSERT_EQ(g.recordCount(), 2);
    EXPECT_EQ(g.recordAt(0).type, ZByteArray("T"));
    EXPECT_EQ(g.recordAt(0).minimum, 0u);
    EXPECT_EQ(g.recordAt(0).maximum, 3u);
    EXPECT_EQ(g.recordAt(1).typeNameFormat, ZNdefRecord::Uri);
    EXPECT_EQ(g.recordAt(1).minimum, 2u);
    EXPECT_EQ(g.recordAt(1).maximum, 5u);
}
