#include "corelib/tools/ztextboundaryfinder.h"

#include <gtest/gtest.h>

TEST(ZTextBoundaryFinder, emptyTextIsInvalid)
{
    ZTextBoundaryFinder finder(ZTextBoundaryFinder::Grapheme, ZString());
    EXPECT_FALSE(finder.isValid());
    EXPECT_EQ(-1, finder.toNextBoundary());
}
