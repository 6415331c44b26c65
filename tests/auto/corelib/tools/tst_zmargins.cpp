#include "corelib/tools/zmargins.h"
#include "corelib/tools/zrect.h"

#include "geometry_printers.h"

#include <gtest/gtest.h>

TEST(ZMargins, FieldsAndEquality)
{
    ZMargins m;
    EXPECT_TRUE(m.isNull());
    EXPECT_EQ(m, ZMargins(0, 0, 0, 0));
    m.setLeft(1);
    m.setTop(2);
    m.setRight(3);
    m.setBottom(4);
    EXPECT_FALSE(m.isNull());
    EXPECT_EQ(m, ZMargins(1, 2, 3, 4));
    EXPECT_NE(m, ZMargins(1, 2, 3, 5));

    ZMarginsF f(ZMargins(1, 2, 3, 4));
    EXPECT_EQ(f, ZMarginsF(1, 2, 3, 4));
    f.setBottom(0.5);
    EXPECT_DOUBLE_EQ(f.bottom(), 0.5);
    EXPECT_TRUE(ZMarginsF().isNull());
}

TEST(ZMargins, AddedToAndRemovedFromRectangles)
{
    const ZMargins m(1, 2, 3, 4);
    const struct { ZRect r, added, removed; } cases[] = {
        { ZRect(10, 10, 20, 20), ZRect(ZPoint(9, 8), ZPoint(32, 33)), ZRect(ZPoint(11, 12), ZPoint(26, 25)) },
        // The null rectangle grows by the sum of the opposite sides.
        { ZRect(), ZRect(ZPoint(-1, -2), ZPoint(2, 3)), ZRect(ZPoint(1, 2), ZPoint(-4, -5)) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.r));
        EXPECT_EQ(c.r.marginsAdded(m), c.added);
        EXPECT_EQ(c.r + m, c.added);
        EXPECT_EQ(m + c.r, c.added);
        EXPECT_EQ(c.r.marginsRemoved(m), c.removed);
        EXPECT_EQ(c.r - m, c.removed);
        ZRect r = c.r;
        r += m;
        EXPECT_EQ(r, c.added);
        r -= m;
        EXPECT_EQ(r, c.r);
    }
    EXPECT_EQ(ZRect(10, 10, 20, 20).marginsAdded(m).size(), ZSize(24, 26));
}

TEST(ZMarginsF, AddedToAndRemovedFromRectangles)
{
    const ZMarginsF m(1, 2, 3, 4);
    const ZRectF r(10, 10, 20, 20);
    EXPECT_EQ(r.marginsAdded(m), ZRectF(9, 8, 24, 26));
    EXPECT_EQ(r + m, ZRectF(9, 8, 24, 26));
    EXPECT_EQ(m + r, ZRectF(9, 8, 24, 26));
    EXPECT_EQ(r.marginsRemoved(m), ZRectF(11, 12, 16, 14));
    EXPECT_EQ(r - m, ZRectF(11, 12, 16, 14));
    ZRectF g = r;
    g += ZMarginsF(0.5, 0.25, 0.5, 0.25);
    EXPECT_EQ(g, ZRectF(9.5, 9.75, 21, 20.5));
    g -= ZMarginsF(0.5, 0.25, 0.5, 0.25);
    EXPECT_EQ(g, r);
}
