// The clip record's per-line spans: every line of the buffer must list exactly the pixels the
// clip contains, in x order, and follow a change of clip.
#include "gui/painting/zrasterclip_p.h"
#include "gui/painting/zpolygon.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Walks every pixel of lines [0, lineCount) over x in [xFrom, xTo) and compares membership in
// the spans with the oracle; also checks the spans' own invariants.
template <typename Contains>
void expectLinesMatch(const ZClipData &clip, int xFrom, int xTo, Contains contains)
{
    const ZClipData::ClipLine *lines = clip.clipLines();
    ASSERT_NE(lines, nullptr);
    int total = 0;
    for (int y = 0; y < clip.lineCount; ++y) {
        const ZClipData::ClipLine &line = lines[y];
        total += line.count;
        for (int s = 0; s < line.count; ++s) {
            ASSERT_EQ(line.spans[s].y, y);
            ASSERT_EQ(line.spans[s].coverage, 255);
            ASSERT_GT(line.spans[s].len, 0);
            if (s > 0) {
                ASSERT_GT(line.spans[s].x, line.spans[s - 1].x + line.spans[s - 1].len - 1)
                        << "line " << y << " spans out of order or overlapping";
            }
        }
        for (int x = xFrom; x < xTo; ++x) {
            bool inSpan = false;
            for (int s = 0; s < line.count; ++s)
                inSpan |= x >= line.spans[s].x && x < line.spans[s].x + line.spans[s].len;
            ASSERT_EQ(inSpan, contains(x, y)) << "pixel " << x << "," << y;
        }
    }
    EXPECT_EQ(total, clip.spanCount());
}

struct RegionCase
{
    std::string name;
    ZRegion region;
};

TEST(ZClipDataTest, RegionLinesMatchAPixelWalk)
{
    const int H = 40, W = 60;
    ZPolygon star;
    star << ZPoint(30, 0) << ZPoint(38, 38) << ZPoint(2, 12) << ZPoint(58, 12)
         << ZPoint(22, 38);
    const RegionCase cases[] = {
        {"one rectangle", ZRegion(5, 6, 20, 7)},
        {"separate bands", ZRegion(1, 1, 5, 3).united(ZRegion(8, 20, 30, 4))},
        {"several spans per line",
         ZRegion(0, 0, 50, 30).subtracted(ZRegion(5, 5, 4, 20)).subtracted(ZRegion(20, 2, 3, 26))},
        {"ellipse", ZRegion(3, 4, 50, 31, ZRegion::Ellipse)},
        {"odd-even star", ZRegion(star, Zo::OddEvenFill)},
        {"xor", ZRegion(0, 0, 30, 30) ^ ZRegion(15, 15, 30, 30)},
        {"beyond the buffer", ZRegion(-10, -5, 30, 15).united(ZRegion(40, 30, 40, 30))},
        {"empty", ZRegion()},
    };
    for (const RegionCase &c : cases) {
        SCOPED_TRACE(c.name);
        ZClipData clip(H);
        clip.setClipRegion(c.region);
        EXPECT_EQ(clip.flags, int(ZClipData::RegionClip));
        // Spans never reach left of pixel 0.
        expectLinesMatch(clip, -12, W + 25, [&](int x, int y) {
            return x >= 0 && c.region.contains(ZPoint(x, y));
        });
    }
}

TEST(ZClipDataTest, RectangleLinesMatchAPixelWalk)
{
    const int H = 16;
    const ZRect rects[] = {ZRect(3, 2, 10, 5), ZRect(-4, -3, 8, 30), ZRect(0, 15, 1, 1),
                           ZRect(5, 5, 0, 4), ZRect(2, 20, 5, 5)};
    for (const ZRect &r : rects) {
        SCOPED_TRACE(testing::Message() << r.x() << "," << r.y() << " " << r.width() << "x"
                                        << r.height());
        ZClipData clip(H);
        clip.setClipRect(r);
        EXPECT_EQ(clip.flags, int(ZClipData::RectangleClip));
        expectLinesMatch(clip, -6, 20, [&](int x, int y) {
            return x >= 0 && ZRegion(r).contains(ZPoint(x, y));
        });
    }
}

TEST(ZClipDataTest, ChangingTheClipRebuildsTheLines)
{
    ZClipData clip(10);
    clip.setClipRegion(ZRegion(0, 0, 4, 4).united(ZRegion(6, 6, 3, 3)));
    ASSERT_NE(clip.clipLines(), nullptr);
    EXPECT_EQ(clip.clipLines()[7].count, 1);

    const ZRect rect(2, 5, 5, 2);
    clip.setClipRect(rect);
    EXPECT_EQ(clip.flags & ZClipData::RegionClip, 0);
    expectLinesMatch(clip, 0, 12, [&](int x, int y) { return rect.contains(ZPoint(x, y)); });

    const ZRegion wider = ZRegion(0, 0, 10, 10).subtracted(ZRegion(3, 0, 2, 10));
    clip.setClipRegion(wider);
    EXPECT_EQ(clip.flags & ZClipData::RectangleClip, 0);
    EXPECT_EQ(clip.clipRect, wider.boundingRect());
    expectLinesMatch(clip, 0, 12, [&](int x, int y) { return wider.contains(ZPoint(x, y)); });
}

TEST(ZClipDataTest, NoClipKindAdmitsNothing)
{
    ZClipData clip(5);
    expectLinesMatch(clip, -2, 10, [](int, int) { return false; });
}

} // namespace
