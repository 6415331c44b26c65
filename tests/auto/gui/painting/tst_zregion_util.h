#ifndef TST_ZREGION_UTIL_H
#define TST_ZREGION_UTIL_H

// Shared checks of the region tests: a pixel model over a fixed window and the band rules.

#include "gui/painting/zregion.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

struct PixelModel
{
    static constexpr int Origin = -128;
    static constexpr int Size = 448;
    std::vector<unsigned char> bits = std::vector<unsigned char>(Size * Size, 0);

    unsigned char &at(int x, int y) { return bits[(y - Origin) * Size + (x - Origin)]; }
    unsigned char at(int x, int y) const { return bits[(y - Origin) * Size + (x - Origin)]; }
    static bool inside(int x, int y)
    {
        return x >= Origin && y >= Origin && x < Origin + Size && y < Origin + Size;
    }
    void fill(const ZRect &r, unsigned char v = 1)
    {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                at(x, y) = v;
    }
    static PixelModel of(const ZRegion &region)
    {
        PixelModel m;
        for (const ZRect &r : region.rects()) {
            EXPECT_TRUE(inside(r.left(), r.top()) && inside(r.right(), r.bottom())) << "off the window";
            m.fill(r);
        }
        return m;
    }
    bool operator==(const PixelModel &o) const { return bits == o.bits; }
};

// What draw paints on an aliased cairo surface over the model's window, set pixels as 1.
inline PixelModel cairoModel(const std::function<void(cairo_t *)> &draw)
{
    const int size = PixelModel::Size;
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_A8, size, size);
    cairo_t *cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_translate(cr, -PixelModel::Origin, -PixelModel::Origin);
    draw(cr);
    cairo_surface_flush(surface);
    PixelModel m;
    const unsigned char *data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            m.bits[y * size + x] = data[y * stride + x] ? 1 : 0;
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return m;
}

// Whether the bands starting at a and b hold count rectangles with equal left and right edges.
inline bool sameColumns(const ZVector<ZRect> &rects, int a, int b, int count)
{
    for (int k = 0; k < count; ++k) {
        if (rects.at(a + k).left() != rects.at(b + k).left()
            || rects.at(a + k).right() != rects.at(b + k).right())
            return false;
    }
    return true;
}

// Banding rules every result keeps; canonical adds the coalescing of equal adjacent bands.
inline ::testing::AssertionResult bandsHold(const ZRegion &region, bool *canonical = nullptr)
{
    const ZVector<ZRect> rects = region.rects();
    if (rects.size() != region.rectCount())
        return ::testing::AssertionFailure() << "rects() length differs from rectCount()";
    if (rects.isEmpty()) {
        if (canonical)
            *canonical = true;
        return region.isEmpty() ? ::testing::AssertionSuccess()
                                : ::testing::AssertionFailure() << "no rectangles but not empty";
    }
    bool coalesced = true;
    ZRect bounds = rects.at(0);
    int bandStart = 0;
    int prevBandStart = -1;
    for (int i = 0; i < rects.size(); ++i) {
        const ZRect &r = rects.at(i);
        if (r.isEmpty())
            return ::testing::AssertionFailure() << "empty rectangle at " << i;
        bounds = bounds.united(r);
        if (i == bandStart)
            continue;
        const ZRect &p = rects.at(i - 1);
        if (r.top() == p.top()) {
            if (r.bottom() != p.bottom())
                return ::testing::AssertionFailure() << "band of mixed bottoms at " << i;
            if (p.right() + 1 >= r.left())
                return ::testing::AssertionFailure() << "touching or overlapping in a band at " << i;
            continue;
        }
        if (r.top() <= p.bottom())
            return ::testing::AssertionFailure() << "bands overlap or go upwards at " << i;
        // a new band starts at i; compare the band that ended with the one before it
        if (prevBandStart >= 0 && rects.at(prevBandStart).bottom() + 1 == p.top()
            && bandStart - prevBandStart == i - bandStart
            && sameColumns(rects, prevBandStart, bandStart, i - bandStart))
            coalesced = false;
        prevBandStart = bandStart;
        bandStart = i;
    }
    const int n = rects.size();
    if (prevBandStart >= 0 && rects.at(prevBandStart).bottom() + 1 == rects.at(bandStart).top()
        && bandStart - prevBandStart == n - bandStart
        && sameColumns(rects, prevBandStart, bandStart, n - bandStart))
        coalesced = false;
    if (bounds != region.boundingRect())
        return ::testing::AssertionFailure() << "extents are not the exact bounds";
    if (canonical)
        *canonical = coalesced;
    return ::testing::AssertionSuccess();
}

#endif // TST_ZREGION_UTIL_H
