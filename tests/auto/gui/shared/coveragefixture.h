#ifndef COVERAGEFIXTURE_H
#define COVERAGEFIXTURE_H
// Compares the pixel coverage of our polygons with a shape cairo draws itself.
//
//   EXPECT_TRUE(zo_compareCoverage(canvas, path.toFillPolygons(),
//                                  [](cairo_t *cr) { cairo_arc(cr, 50, 50, 40, 0, 2 * M_PI); cairo_fill(cr); }));
//
// Both sides are drawn antialiased onto A8 surfaces of the canvas size (device pixels, no
// transform). The polygons are filled with the canvas's rule; the reference callback gets a
// context with an opaque source, the same fill rule and default antialiasing, and must paint
// (fill or stroke) itself. They match when the mean coverage difference is at most 1/255 and at
// most 0.5 % of the pixels differ by more than 64/255. On a mismatch, actual.png, expected.png
// and diff.png are written to zo_coverageArtefactDir(label) and named in the failure message.

#include "corelib/tools/zlist.h"
#include "gui/painting/zpolygon.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

typedef struct _cairo cairo_t;

struct ZoCoverageCanvas
{
    int width = 256;
    int height = 256;
    Zo::FillRule fillRule = Zo::WindingFill;
    // Sub-folder of the artefacts, so that several cases of one test keep their images apart.
    std::string label;
};

struct ZoCoverageStats
{
    double meanDifference = 0;  // in coverage units, 0 to 1
    double overFraction = 0;    // share of pixels differing by more than 64/255
};

testing::AssertionResult zo_compareCoverage(const ZoCoverageCanvas &canvas, const ZList<ZPolygonF> &polygons,
                                            const std::function<void(cairo_t *)> &reference,
                                            ZoCoverageStats *stats = nullptr);

// <build>/test-artefacts/<suite>.<test>[/<label>] of the running test.
std::string zo_coverageArtefactDir(const std::string &label = std::string());

#endif // COVERAGEFIXTURE_H
