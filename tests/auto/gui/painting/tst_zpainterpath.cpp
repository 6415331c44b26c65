#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "corelib/kernel/zmetatype.h"
#include "corelib/kernel/zvariant.h"
#include "gui/painting/zpainterpath.h"
#include "gui/painting/zpainterpath_p.h"
#include "shared/messagecapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

typedef ZPainterPath P;

struct El
{
    P::ElementType type;
    double x, y;
};

constexpr P::ElementType M = P::MoveToElement;
constexpr P::ElementType L = P::LineToElement;
constexpr P::ElementType C = P::CurveToElement;
constexpr P::ElementType D = P::CurveToDataElement;

std::string describe(const ZPainterPath &p)
{
    std::string s;
    for (int i = 0; i < p.elementCount(); ++i) {
        const P::Element e = p.elementAt(i);
        s += std::to_string(int(e.type)) + "(" + std::to_string(e.x) + "," + std::to_string(e.y)
             + ") ";
    }
    return s;
}

void expectElements(const ZPainterPath &p, const std::vector<El> &want, double tol = 0)
{
    ASSERT_EQ(p.elementCount(), int(want.size())) << describe(p);
    for (int i = 0; i < p.elementCount(); ++i) {
        const P::Element e = p.elementAt(i);
        EXPECT_EQ(e.type, want[i].type) << "element " << i << ": " << describe(p);
        EXPECT_NEAR(e.x, want[i].x, tol) << "element " << i << ": " << describe(p);
        EXPECT_NEAR(e.y, want[i].y, tol) << "element " << i << ": " << describe(p);
    }
}

const double k = 0.5522847498;

struct BuildCase
{
    const char *name;
    std::function<void(ZPainterPath &)> build;
    std::vector<El> want;
    double tol;
};

TEST(ZPainterPath, BuildingCallsProduceTheseElementSequences)
{
    const BuildCase cases[] = {
        {"two moves collapse into the second",
         [](P &p) { p.moveTo(1, 2); p.moveTo(3, 4); },
         {{M, 3, 4}}, 0},
        {"a line to the current point adds nothing",
         [](P &p) { p.moveTo(1, 1); p.lineTo(1, 1); },
         {{M, 1, 1}}, 0},
        {"a line after a close opens a new subpath at the closing point",
         [](P &p) { p.moveTo(0, 0); p.lineTo(10, 0); p.lineTo(10, 10); p.closeSubpath(); p.lineTo(20, 20); },
         {{M, 0, 0}, {L, 10, 0}, {L, 10, 10}, {L, 0, 0}, {M, 0, 0}, {L, 20, 20}}, 0},
        {"a zero line after a close keeps only the implicit move",
         [](P &p) { p.moveTo(0, 0); p.lineTo(10, 0); p.closeSubpath(); p.lineTo(0, 0); },
         {{M, 0, 0}, {L, 10, 0}, {L, 0, 0}, {M, 0, 0}}, 0},
        {"a curve after a close also starts with the implicit move",
         [](P &p) { p.moveTo(0, 0); p.lineTo(10, 0); p.closeSubpath(); p.cubicTo(1, 1, 2, 2, 3, 3); },
         {{M, 0, 0}, {L, 10, 0}, {L, 0, 0}, {M, 0, 0}, {C, 1, 1}, {D, 2, 2}, {D, 3, 3}}, 0},
        {"a curve without extent is dropped",
         [](P &p) { p.moveTo(5, 5); p.cubicTo(5, 5, 5, 5, 5, 5); },
         {{M, 5, 5}}, 0},
        {"a quadratic without extent is dropped",
         [](P &p) { p.moveTo(5, 5); p.quadTo(5, 5, 5, 5); },
         {{M, 5, 5}}, 0},
        {"a quadratic becomes the cubic with two-thirds control points",
         [](P &p) { p.moveTo(0, 0); p.quadTo(3, 6, 6, 0); },
         {{M, 0, 0}, {C, 2, 4}, {D, 4, 4}, {D, 6, 0}}, 1e-12},
        {"a close that ends exactly on the start adds nothing",
         [](P &p) { p.moveTo(0, 0); p.lineTo(10, 0); p.lineTo(0, 0); p.closeSubpath(); },
         {{M, 0, 0}, {L, 10, 0}, {L, 0, 0}}, 0},
        {"a nearly closed subpath is snapped shut",
         [](P &p) { p.moveTo(100, 100); p.lineTo(200, 100); p.lineTo(100 + 1e-11, 100); p.closeSubpath(); },
         {{M, 100, 100}, {L, 200, 100}, {L, 100, 100}}, 0},
        {"near zero the relative test fails and a closing line is added",
         [](P &p) { p.moveTo(0, 0); p.lineTo(5, 5); p.lineTo(1e-11, 0); p.closeSubpath(); },
         {{M, 0, 0}, {L, 5, 5}, {L, 1e-11, 0}, {L, 0, 0}}, 0},
        {"an arc on a fresh path is joined by a line from the origin",
         [](P &p) { p.arcTo(ZRectF(0, 0, 100, 50), 0, 90); },
         {{M, 0, 0}, {L, 100, 25}, {C, 100, 25 - 25 * k}, {D, 50 + 50 * k, 0}, {D, 50, 0}}, 1e-9},
        {"arcMoveTo places the move on the ellipse so no joining line appears",
         [](P &p) { p.arcMoveTo(ZRectF(0, 0, 100, 50), 0); p.arcTo(ZRectF(0, 0, 100, 50), 0, 90); },
         {{M, 100, 25}, {C, 100, 25 - 25 * k}, {D, 50 + 50 * k, 0}, {D, 50, 0}}, 1e-9},
        {"arcMoveTo at each quadrant angle",
         [](P &p) { p.arcMoveTo(0, 0, 100, 50, 90); p.lineTo(1, 1); p.arcMoveTo(0, 0, 100, 50, 180); p.lineTo(1, 1); p.arcMoveTo(0, 0, 100, 50, 270 + 360); },
         {{M, 50, 0}, {L, 1, 1}, {M, 0, 25}, {L, 1, 1}, {M, 50, 50}}, 1e-9},
        {"a null arc rectangle changes nothing",
         [](P &p) { p.moveTo(1, 1); p.arcTo(ZRectF(0, 0, 0, 0), 0, 90); p.arcMoveTo(ZRectF(), 90); },
         {{M, 1, 1}}, 0},
        {"translation moves every point, control points included",
         [](P &p) { p.moveTo(0, 0); p.cubicTo(1, 2, 3, 4, 5, 6); p.translate(10, -1); },
         {{M, 10, -1}, {C, 11, 1}, {D, 13, 3}, {D, 15, 5}}, 0},
    };
    for (const BuildCase &c : cases) {
        SCOPED_TRACE(c.name);
        ZPainterPath p;
        c.build(p);
        expectElements(p, c.want, c.tol);
    }
}

TEST(ZPainterPath, DefaultPathHasNoPayloadUntilChanged)
{
    ZPainterPath p;
    EXPECT_EQ(p.d_func(), nullptr);
    EXPECT_TRUE(p.isEmpty());
    EXPECT_EQ(p.elementCount(), 0);

    // A null arc leaves the path without payload.
    p.arcTo(ZRectF(), 0, 90);
    EXPECT_EQ(p.d_func(), nullptr);

    p.setFillRule(Zo::WindingFill);
    ASSERT_NE(p.d_func(), nullptr);
    EXPECT_TRUE(p.isEmpty());
    EXPECT_EQ(p.elementCount(), 1);
    EXPECT_EQ(p.fillRule(), Zo::OddEvenFill); // empty paths always report odd-even
    p.lineTo(1, 0);
    EXPECT_EQ(p.fillRule(), Zo::WindingFill);

    const ZPainterPath start(ZPointF(3, 4));
    expectElements(start, {{M, 3, 4}});
    EXPECT_TRUE(start.isEmpty());
}

TEST(ZPainterPath, ConvexHintFollowsTheFirstTriangleOrClosedTriangle)
{
    ZPainterPath p;
    p.moveTo(0, 0);
    p.lineTo(10, 0);
    EXPECT_FALSE(p.d_func()->convexHint);
    p.lineTo(10, 10);
    EXPECT_TRUE(p.d_func()->convexHint);
    p.lineTo(0, 0);
    EXPECT_TRUE(p.d_func()->convexHint); // four elements, closed
    p.lineTo(5, 5);
    EXPECT_FALSE(p.d_func()->convexHint);
    p.cubicTo(1, 1, 2, 2, 3, 4);
    EXPECT_FALSE(p.d_func()->convexHint);
}

TEST(ZPainterPath, ImplicitMoveKeepsTheSubpathStartOfTheClosedSubpath)
{
    ZPainterPath p;
    p.moveTo(0, 0);
    p.lineTo(10, 0);
    p.lineTo(10, 10);
    p.closeSubpath();
    p.lineTo(20, 20);
    EXPECT_EQ(p.d_func()->subpathStart, 0);
    // Closing again therefore returns to the first subpath's start.
    p.closeSubpath();
    EXPECT_EQ(p.elementAt(p.elementCount() - 1).type, L);
    EXPECT_EQ(ZPointF(p.elementAt(p.elementCount() - 1)), ZPointF(0, 0));
    p.moveTo(7, 7);
    EXPECT_EQ(p.d_func()->subpathStart, p.elementCount() - 1);
}

TEST(ZPainterPath, CopiesShareUntilWrittenAndKeepThePendingMove)
{
    ZPainterPath p;
    p.moveTo(0, 0);
    p.lineTo(10, 0);
    p.lineTo(10, 10);
    p.closeSubpath();
    const ZPainterPath q = p;
    EXPECT_EQ(q.d_func(), p.d_func());
    EXPECT_EQ(p.d_func()->ref.load(), 2);

    p.translate(0, 0); // nothing to do: stays shared
    EXPECT_EQ(q.d_func(), p.d_func());

    p.lineTo(5, 5);
    EXPECT_NE(q.d_func(), p.d_func());
    expectElements(p, {{M, 0, 0}, {L, 10, 0}, {L, 10, 10}, {L, 0, 0}, {M, 0, 0}, {L, 5, 5}});
    expectElements(q, {{M, 0, 0}, {L, 10, 0}, {L, 10, 10}, {L, 0, 0}});
    EXPECT_EQ(q.d_func()->ref.load(), 1);

    ZPainterPath r;
    r = q;
    r = r;
    EXPECT_EQ(q.d_func()->ref.load(), 2);
    ZPainterPath moved;
    moved = std::move(r);
    EXPECT_EQ(moved.d_func(), q.d_func());
    EXPECT_EQ(r.d_func(), nullptr);
}

TEST(ZPainterPath, EveryChangeDropsTheVectorFormAndMarksBoundsStale)
{
    struct Marker : ZVectorPathCache
    {
        explicit Marker(int *deaths) : deaths(deaths) {}
        ~Marker() override { ++*deaths; }
        int *deaths;
    };
    const std::function<void(ZPainterPath &)> changes[] = {
        [](P &p) { p.lineTo(3, 3); },
        [](P &p) { p.moveTo(3, 3); },
        [](P &p) { p.cubicTo(1, 2, 3, 4, 5, 6); },
        [](P &p) { p.closeSubpath(); },
        [](P &p) { p.translate(1, 0); },
        [](P &p) { p.setFillRule(Zo::WindingFill); },
        [](P &p) { p.setElementPositionAt(1, 9, 9); },
    };
    for (size_t i = 0; i < sizeof(changes) / sizeof(changes[0]); ++i) {
        SCOPED_TRACE(i);
        ZPainterPath p;
        p.moveTo(0, 0);
        p.lineTo(10, 0);
        p.lineTo(10, 10);
        EXPECT_EQ(p.boundingRect(), ZRectF(0, 0, 10, 10));
        EXPECT_EQ(p.controlPointRect(), ZRectF(0, 0, 10, 10));
        int deaths = 0;
        p.d_func()->vectorPathCache = new Marker(&deaths);
        changes[i](p);
        EXPECT_EQ(deaths, 1);
        EXPECT_EQ(p.d_func()->vectorPathCache, nullptr);
        EXPECT_TRUE(p.d_func()->boundsDirty);
        EXPECT_TRUE(p.d_func()->controlBoundsDirty);
    }

    // A detached copy starts without the vector form; the original keeps and frees its own.
    int deaths = 0;
    {
        ZPainterPath p;
        p.lineTo(1, 1);
        p.d_func()->vectorPathCache = new Marker(&deaths);
        ZPainterPath q = p;
        q.lineTo(2, 2);
        EXPECT_EQ(deaths, 0);
        EXPECT_NE(p.d_func()->vectorPathCache, nullptr);
        EXPECT_EQ(q.d_func()->vectorPathCache, nullptr);
    }
    EXPECT_EQ(deaths, 1);
}

struct NonFiniteCase
{
    const char *warning;
    std::function<void(ZPainterPath &, double)> call;
};

TEST(ZPainterPath, NonFiniteCoordinatesWarnAndChangeNothing)
{
    const NonFiniteCase cases[] = {
        {"ZPainterPath::moveTo: Adding point where x or y is NaN or Inf, ignoring call",
         [](P &p, double v) { p.moveTo(v, 1); }},
        {"ZPainterPath::lineTo: Adding point where x or y is NaN or Inf, ignoring call",
         [](P &p, double v) { p.lineTo(1, v); }},
        {"ZPainterPath::quadTo: Adding point where x or y is NaN or Inf, ignoring call",
         [](P &p, double v) { p.quadTo(1, 1, v, 2); }},
        {"ZPainterPath::cubicTo: Adding point where x or y is NaN or Inf, ignoring call",
         [](P &p, double v) { p.cubicTo(1, 1, 2, 2, 3, v); }},
        {"ZPainterPath::arcTo: Adding arc where a parameter is NaN or Inf, ignoring call",
         [](P &p, double v) { p.arcTo(0, 0, 10, 10, v, 90); }},
        {"ZPainterPath::arcTo: Adding arc where a parameter is NaN or Inf, ignoring call",
         [](P &p, double v) { p.arcTo(0, 0, 10, 10, 0, v); }},
        {"ZPainterPath::arcTo: Adding arc where a parameter is NaN or Inf, ignoring call",
         [](P &p, double v) { p.arcTo(0, 0, v, 10, 0, 90); }},
    };
    const double bad[] = {std::nan(""), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
    for (const NonFiniteCase &c : cases) {
        for (double v : bad) {
            SCOPED_TRACE(std::string(c.warning) + " with " + std::to_string(v));
            ZPainterPath p;
            p.moveTo(4, 4);
            p.lineTo(5, 6);
            const ZPainterPath before = p;
            ZoTest::WarningCapture warnings;
            c.call(p, v);
            ASSERT_EQ(warnings.seen.size(), 1u);
            EXPECT_EQ(warnings.seen[0], c.warning);
            EXPECT_EQ(p.d_func(), before.d_func()); // not even detached
            expectElements(p, {{M, 4, 4}, {L, 5, 6}});
        }
    }
    // A refused call on a default path creates no payload either.
    ZoTest::WarningCapture warnings;
    ZPainterPath fresh;
    fresh.lineTo(std::nan(""), 0);
    EXPECT_EQ(fresh.d_func(), nullptr);
}

ZByteArray streamed(const ZPainterPath &p, std::function<void(ZDataStream &)> setup = nullptr)
{
    ZByteArray bytes;
    ZDataStream out(&bytes, ZIODevice::WriteOnly);
    if (setup)
        setup(out);
    out << p;
    return bytes;
}

void readInto(const ZByteArray &bytes, ZPainterPath &p)
{
    ZDataStream in(bytes);
    in >> p;
}

ZPainterPath moveLine()
{
    ZPainterPath p;
    p.moveTo(1, 2);
    p.lineTo(3, 4);
    p.setFillRule(Zo::WindingFill);
    return p;
}

TEST(ZPainterPath, StreamFormsAreByteExact)
{
    EXPECT_EQ(streamed(moveLine()),
              ZByteArray::fromHex("00000002"
                                  "00000000" "3ff0000000000000" "4000000000000000"
                                  "00000001" "4008000000000000" "4010000000000000"
                                  "00000000" "00000001"));
    EXPECT_EQ(streamed(moveLine(),
                       [](ZDataStream &s) {
                           s.setByteOrder(ZDataStream::LittleEndian);
                           s.setFloatingPointPrecision(ZDataStream::SinglePrecision);
                       }),
              ZByteArray::fromHex("02000000"
                                  "00000000" "0000803f" "00000040"
                                  "01000000" "00004040" "00008040"
                                  "00000000" "01000000"));

    // Empty paths write a zero count and nothing else, whatever their fill rule.
    ZPainterPath empty;
    EXPECT_EQ(streamed(empty), ZByteArray::fromHex("00000000"));
    empty.setFillRule(Zo::WindingFill);
    EXPECT_EQ(streamed(empty), ZByteArray::fromHex("00000000"));

    // Curves and a later subpath start round-trip exactly.
    ZPainterPath curve;
    curve.moveTo(0.5, -1);
    curve.cubicTo(1, 2, 3, 4, 5, 6);
    curve.moveTo(7, 8);
    curve.lineTo(9, 10);
    ZPainterPath back;
    ZDataStream in(streamed(curve));
    in >> back;
    EXPECT_EQ(in.status(), ZDataStream::Ok);
    expectElements(back, {{M, 0.5, -1}, {C, 1, 2}, {D, 3, 4}, {D, 5, 6}, {M, 7, 8}, {L, 9, 10}});
    EXPECT_EQ(back.d_func()->subpathStart, 4);
    EXPECT_EQ(back, curve);
    EXPECT_EQ(back.boundingRect(), curve.boundingRect()); // caches recomputed after the read
}

TEST(ZPainterPath, ReadingAppendsToContentAndReplacesALoneMove)
{
    const ZByteArray bytes = streamed(moveLine());

    ZPainterPath lone(ZPointF(50, 50));
    readInto(bytes, lone);
    expectElements(lone, {{M, 1, 2}, {L, 3, 4}});
    EXPECT_EQ(lone.fillRule(), Zo::WindingFill);

    ZPainterPath content;
    content.moveTo(-1, -1);
    content.lineTo(-2, -2);
    readInto(bytes, content);
    expectElements(content, {{M, -1, -1}, {L, -2, -2}, {M, 1, 2}, {L, 3, 4}});

    // A zero count leaves the target as it was.
    ZPainterPath kept;
    kept.moveTo(5, 5);
    kept.lineTo(6, 6);
    const ZPainterPath before = kept;
    readInto(ZByteArray::fromHex("00000000"), kept);
    EXPECT_EQ(kept.d_func(), before.d_func());
}

TEST(ZPainterPath, ReadingSkipsNonFiniteElementsWithOneWarningEach)
{
    ZByteArray bytes = ZByteArray::fromHex("00000004"
                                           "00000000" "0000000000000000" "0000000000000000"
                                           "00000001" "7ff8000000000000" "4000000000000000"
                                           "00000001" "4000000000000000" "7ff0000000000000"
                                           "00000001" "4008000000000000" "4010000000000000"
                                           "00000000" "00000000");
    ZoTest::WarningCapture warnings;
    ZPainterPath p;
    readInto(bytes, p);
    ASSERT_EQ(warnings.seen.size(), 2u);
    EXPECT_EQ(warnings.seen[0], "ZDataStream::operator>>: NaN or Inf element found in path, skipping it");
    expectElements(p, {{M, 0, 0}, {L, 3, 4}});
}

struct RepairCase
{
    const char *name;
    std::vector<El> read;
    int subpathStart;
    int fillRule;
    std::vector<El> want;
    int wantStart;
};

ZByteArray rawPath(const std::vector<El> &els, int start, int rule, int typeOverride = -1)
{
    ZByteArray bytes;
    ZDataStream out(&bytes, ZIODevice::WriteOnly);
    out << zint32(els.size());
    for (const El &e : els)
        out << zint32(typeOverride >= 0 ? typeOverride : int(e.type)) << e.x << e.y;
    out << zint32(start) << zint32(rule);
    return bytes;
}

// Whatever a stream holds, the result keeps the payload's invariants, so every later
// operation can walk it.
TEST(ZPainterPath, MalformedStreamsAreRepairedIntoWellFormedPaths)
{
    const P::ElementType bogus = P::ElementType(9);
    const RepairCase cases[] = {
        {"a leading line gets a move before it",
         {{L, 1, 1}, {L, 2, 2}}, 0, 0,
         {{M, 0, 0}, {L, 1, 1}, {L, 2, 2}}, 0},
        {"an unknown type keeps its point as a line",
         {{M, 0, 0}, {bogus, 5, 5}}, 0, 1,
         {{M, 0, 0}, {L, 5, 5}}, 0},
        {"a curve cut short becomes lines",
         {{M, 0, 0}, {C, 1, 1}, {D, 2, 2}, {L, 3, 3}}, 0, 0,
         {{M, 0, 0}, {L, 1, 1}, {L, 2, 2}, {L, 3, 3}}, 0},
        {"stray curve data becomes a line",
         {{M, 0, 0}, {D, 1, 1}, {C, 2, 2}, {D, 3, 3}, {D, 4, 4}}, 0, 0,
         {{M, 0, 0}, {L, 1, 1}, {C, 2, 2}, {D, 3, 3}, {D, 4, 4}}, 0},
        {"a subpath start out of range falls back to the last move",
         {{M, 0, 0}, {L, 1, 1}, {M, 5, 5}, {L, 6, 6}}, 99, 0,
         {{M, 0, 0}, {L, 1, 1}, {M, 5, 5}, {L, 6, 6}}, 2},
        {"a subpath start on a line falls back to the last move",
         {{M, 0, 0}, {L, 1, 1}}, 1, 0,
         {{M, 0, 0}, {L, 1, 1}}, 0},
        {"a curve at the very start is preceded by a move",
         {{C, 1, 1}, {D, 2, 2}, {D, 3, 3}}, -4, 0,
         {{M, 0, 0}, {C, 1, 1}, {D, 2, 2}, {D, 3, 3}}, 0},
    };
    for (const RepairCase &c : cases) {
        SCOPED_TRACE(c.name);
        ZPainterPath p;
        readInto(rawPath(c.read, c.subpathStart, c.fillRule), p);
        expectElements(p, c.want);
        EXPECT_EQ(p.d_func()->subpathStart, c.wantStart);
        // Every walker copes with the result.
        p.toReversed();
        p.toFillPolygons();
        EXPECT_GE(p.length(), 0);
        p.closeSubpath();
        p.lineTo(100, 100);
    }

    // Only non-finite elements: the path still starts with a move.
    ZoTest::WarningCapture warnings;
    ZPainterPath allBad;
    const double nan = std::nan("");
    readInto(rawPath({{M, nan, 0}, {L, 0, nan}}, 0, 0), allBad);
    expectElements(allBad, {{M, 0, 0}});
    EXPECT_EQ(allBad.d_func()->subpathStart, 0);

    // A fill rule outside the enumeration reads as odd-even.
    ZPainterPath rule;
    readInto(rawPath({{M, 0, 0}, {L, 1, 0}}, 0, 7), rule);
    EXPECT_EQ(rule.fillRule(), Zo::OddEvenFill);

    // A truncated stream stops reading without inventing elements.
    ZByteArray cut = rawPath({{M, 0, 0}, {L, 1, 0}, {L, 2, 0}}, 0, 0);
    cut.truncate(4 + 20 + 10);
    ZPainterPath partial;
    ZDataStream in(cut);
    in >> partial;
    EXPECT_NE(in.status(), ZDataStream::Ok);
    expectElements(partial, {{M, 0, 0}});
}

TEST(ZPainterPath, VariantAndMetaTypeStreamCarryThePath)
{
    const ZPainterPath p = moveLine();
    const ZVariant v = ZVariant::fromValue(p);
    EXPECT_EQ(v.userType(), zTypeIdOf<ZPainterPath>());
    EXPECT_EQ(v.value<ZPainterPath>(), p);

    ZByteArray bytes;
    {
        ZDataStream out(&bytes, ZIODevice::WriteOnly);
        EXPECT_TRUE(ZMetaType::save(out, zTypeIdOf<ZPainterPath>(), &p));
    }
    EXPECT_EQ(bytes, streamed(p));
    ZPainterPath back;
    ZDataStream in(bytes);
    EXPECT_TRUE(ZMetaType::load(in, zTypeIdOf<ZPainterPath>(), &back));
    EXPECT_EQ(back, p);
}

TEST(ZPainterPath, DebugFormListsEveryElement)
{
    ZPainterPath p;
    p.moveTo(1, 2);
    p.cubicTo(3, 4, 5, 6, 7.5, 8);
    ZString out;
    ZDebug(&out) << p;
    EXPECT_EQ(out.toStdString(),
              "ZPainterPath: Element count=4\n"
              " -> MoveTo(x=1, y=2)\n"
              " -> CurveTo(x=3, y=4)\n"
              " -> CurveToData(x=5, y=6)\n"
              " -> CurveToData(x=7.5, y=8)\n");
}

} // namespace
