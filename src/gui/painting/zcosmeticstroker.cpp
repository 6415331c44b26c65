#include "gui/painting/zcosmeticstroker_p.h"

#include "corelib/global/zlogging.h"
#include "gui/image/zimage.h"
#include "gui/painting/zpaintengine_raster_p.h"
#include "gui/painting/zpainterpath.h"
#include "gui/painting/zpen_p.h"
#include "gui/painting/zrasterclip_p.h"
#include "gui/painting/zvectorpath_p.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace {

ZCosmeticStrokerAlloc g_alloc = &std::malloc;

inline int toFixed26_6(double v) { return int(v * 64.0); }

// Left shifts of negative values are undefined before C++20: multiply instead.
inline int fixedDiv16(int a, int b)
{
    if (std::abs(a) > 0x7fff)
        return int((std::int64_t(a) * 65536) / b);
    return (a * 65536) / b;
}

inline int swapCaps(int caps)
{
    return ((caps & ZCosmeticStroker::StartCap) << 1) | ((caps & ZCosmeticStroker::EndCap) >> 1);
}

inline bool clipped(const ZCosmeticStroker *s, int x, int y)
{
    return x < s->clip.left() || x > s->clip.right() || y < s->clip.top() || y > s->clip.bottom();
}

void drawPixel(ZCosmeticStroker *s, int x, int y, int coverage)
{
    if (clipped(s, x, y))
        return;
    if (s->current_span > 0) {
        const ZO_FT_Span &last = s->spans[s->current_span - 1];
        // the span function expects increasing y, then x
        if (s->current_span == ZCosmeticStroker::NSPANS || y < last.y
            || (y == last.y && x < last.x + last.len)) {
            s->blend(s->current_span, s->spans, &s->state->penData);
            s->current_span = 0;
        }
    }
    ZO_FT_Span &span = s->spans[s->current_span++];
    span.x = short(x);
    span.len = 1;
    span.y = short(y);
    span.coverage = static_cast<unsigned char>((coverage * s->opacity) >> 8);
}

void drawPixelARGB32Opaque(ZCosmeticStroker *s, int x, int y, int)
{
    if (clipped(s, x, y))
        return;
    unsigned int &d = s->pixels[std::ptrdiff_t(y) * s->ppl + x];
    d = s->color + byteMul(d, 255 - (s->color >> 24));
}

void drawPixelARGB32(ZCosmeticStroker *s, int x, int y, int coverage)
{
    if (clipped(s, x, y))
        return;
    const unsigned int c = byteMul(s->color, unsigned(coverage));
    unsigned int &d = s->pixels[std::ptrdiff_t(y) * s->ppl + x];
    d = c + byteMul(d, 255 - (c >> 24));
}

typedef void (*DrawPixel)(ZCosmeticStroker *, int x, int y, int coverage);

struct NoDasher
{
    NoDasher(ZCosmeticStroker *, bool, int, int) {}
    bool on() const { return true; }
    void adjust(int = 0) {}
};

// Walks the dash pattern one pixel at a time. In reverse the reversed pattern is used and the
// parity flips, so that "on" keeps to the pattern's own order.
struct PatternDasher
{
    const int *pattern;
    int patternSize;
    int patternLength;
    int offset;
    int dashIndex;
    int dashOn;

    PatternDasher(ZCosmeticStroker *s, bool reverse, int start, int stop)
        : patternSize(s->patternSize), patternLength(s->patternLength)
    {
        const int delta = stop - start;
        const int d = (start & 63) - 32;
        if (reverse) {
            pattern = s->reversePattern;
            offset = s->patternLength - s->patternOffset - delta - d;
            dashOn = 0;
        } else {
            pattern = s->pattern;
            offset = s->patternOffset - d;
            dashOn = 1;
        }
        offset %= patternLength;
        if (offset < 0)
            offset += patternLength;
        dashIndex = 0;
        while (offset >= pattern[dashIndex])
            ++dashIndex;
        s->patternOffset = (s->patternOffset + delta) % s->patternLength;
    }

    bool on() const { return (dashIndex + dashOn) & 1; }

    void adjust()
    {
        offset += 64;
        if (offset >= pattern[dashIndex]) {
            ++dashIndex;
            dashIndex %= patternSize;
        }
        offset %= patternLength;
    }
};

template <DrawPixel drawPixel, class Dasher>
bool drawLineAliased(ZCosmeticStroker *s, double rx1, double ry1, double rx2, double ry2, int caps)
{
    if (s->clipLine(rx1, ry1, rx2, ry2))
        return false;

    const int half = s->compatibleRounding ? 31 : 0;
    int x1 = toFixed26_6(rx1) + half;
    int y1 = toFixed26_6(ry1) + half;
    int x2 = toFixed26_6(rx2) + half;
    int y2 = toFixed26_6(ry2) + half;

    const int dx = std::abs(x2 - x1);
    const int dy = std::abs(y2 - y1);

    ZCosmeticStroker::Point last;

    if (dx < dy) {
        // steep: one pixel a row
        ZCosmeticStroker::Direction dir = ZCosmeticStroker::Downward;
        bool swapped = false;
        if (y1 > y2) {
            std::swap(y1, y2);
            std::swap(x1, x2);
            caps = swapCaps(caps);
            dir = ZCosmeticStroker::Upward;
            swapped = true;
        }
        const int xinc = fixedDiv16(x2 - x1, y2 - y1);
        int x = x1 * 1024;

        if ((s->lastDirection ^ ZCosmeticStroker::VerticalMask) == dir)
            caps |= swapped ? ZCosmeticStroker::EndCap : ZCosmeticStroker::StartCap;
        if (caps & ZCosmeticStroker::StartCap) {
            y1 -= 32;
            x -= xinc >> 1;
        }
        if (caps & ZCosmeticStroker::EndCap)
            y2 += 32;

        int ys = (y1 + 32) >> 6;
        int ye = (y2 + 32) >> 6;
        if (ys == ye)
            return true;
        x += ((ys * 64 + 32 - y1) * xinc) >> 6;

        ZCosmeticStroker::Point first = { x >> 16, ys };
        last = { int((std::int64_t(x) + std::int64_t(ye - ys - 1) * xinc) >> 16), ye - 1 };
        if (swapped)
            std::swap(first, last);

        const bool axisAligned = std::abs(xinc) < 0x4000;
        if (s->lastPixel.x >= 0) {
            if (first.x == s->lastPixel.x && first.y == s->lastPixel.y) {
                // the previous segment drew this pixel already
                if (swapped) {
                    --ye;
                } else {
                    ++ys;
                    x += xinc;
                }
            } else if (s->lastDirection != dir
                       && ((axisAligned && s->lastAxisAligned && s->lastPixel.x != first.x
                            && s->lastPixel.y != first.y)
                           || std::abs(s->lastPixel.x - first.x) > 1
                           || std::abs(s->lastPixel.y - first.y) > 1)) {
                // close the gap at the turn
                if (swapped) {
                    ++ye;
                } else {
                    --ys;
                    x -= xinc;
                }
            }
        }
        s->lastDirection = dir;
        s->lastAxisAligned = axisAligned;

        Dasher dasher(s, swapped, ys * 64, ye * 64);
        for (int y = ys; y < ye; ++y) {
            if (dasher.on())
                drawPixel(s, x >> 16, y, 255);
            dasher.adjust();
            x += xinc;
        }
    } else {
        // flat: one pixel a column
        if (!dx)
            return true;
        ZCosmeticStroker::Direction dir = ZCosmeticStroker::Rightward;
        bool swapped = false;
        if (x1 > x2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
            caps = swapCaps(caps);
            dir = ZCosmeticStroker::Leftward;
            swapped = true;
        }
        const int yinc = fixedDiv16(y2 - y1, x2 - x1);
        int y = y1 * 1024;

        if ((s->lastDirection ^ ZCosmeticStroker::HorizontalMask) == dir)
            caps |= swapped ? ZCosmeticStroker::EndCap : ZCosmeticStroker::StartCap;
        if (caps & ZCosmeticStroker::StartCap) {
            x1 -= 32;
            y -= yinc >> 1;
        }
        if (caps & ZCosmeticStroker::EndCap)
            x2 += 32;

        int xs = (x1 + 32) >> 6;
        int xe = (x2 + 32) >> 6;
        if (xs == xe)
            return true;
        y += ((xs * 64 + 32 - x1) * yinc) >> 6;

        ZCosmeticStroker::Point first = { xs, y >> 16 };
        last = { xe - 1, int((std::int64_t(y) + std::int64_t(xe - xs - 1) * yinc) >> 16) };
        if (swapped)
            std::swap(first, last);

        const bool axisAligned = std::abs(yinc) < 0x4000;
        if (s->lastPixel.x >= 0) {
            if (first.x == s->lastPixel.x && first.y == s->lastPixel.y) {
                if (swapped) {
                    --xe;
                } else {
                    ++xs;
                    y += yinc;
                }
            } else if (s->lastDirection != dir
                       && ((axisAligned && s->lastAxisAligned && s->lastPixel.x != first.x
                            && s->lastPixel.y != first.y)
                           || std::abs(s->lastPixel.x - first.x) > 1
                           || std::abs(s->lastPixel.y - first.y) > 1)) {
                if (swapped) {
                    ++xe;
                } else {
                    --xs;
                    y -= yinc;
                }
            }
        }
        s->lastDirection = dir;
        s->lastAxisAligned = axisAligned;

        Dasher dasher(s, swapped, xs * 64, xe * 64);
        for (int x = xs; x < xe; ++x) {
            if (dasher.on())
                drawPixel(s, x, y >> 16, 255);
            dasher.adjust();
            y += yinc;
        }
    }
    s->lastPixel = last;
    return true;
}

template <DrawPixel drawPixel, class Dasher>
bool drawLineAntialiased(ZCosmeticStroker *s, double rx1, double ry1, double rx2, double ry2,
                         int caps)
{
    if (s->clipLine(rx1, ry1, rx2, ry2))
        return false;

    int x1 = toFixed26_6(rx1);
    int y1 = toFixed26_6(ry1);
    int x2 = toFixed26_6(rx2);
    int y2 = toFixed26_6(ry2);

    const int dx = x2 - x1;
    const int dy = y2 - y1;

    if (std::abs(dx) < std::abs(dy)) {
        // steep: a pair of pixels a row, x >> 16 the left one, bits 8..15 the right one's weight
        const int xinc = fixedDiv16(dx, dy);
        bool swapped = false;
        if (y1 > y2) {
            std::swap(y1, y2);
            std::swap(x1, x2);
            caps = swapCaps(caps);
            swapped = true;
        }
        int x = (x1 - 32) * 1024;
        x -= (((y1 & 63) - 32) * xinc) >> 6;

        // x is taken at a row centre: the cap keeps it there, stepping back a whole row only
        // when the cap reaches into the row above (half a step would shift the whole line)
        if (caps & ZCosmeticStroker::StartCap) {
            if ((y1 & 63) < 32)
                x -= xinc;
            y1 -= 32;
        }
        if (caps & ZCosmeticStroker::EndCap)
            y2 += 32;

        Dasher dasher(s, swapped, y1, y2);

        int y = y1 >> 6;
        const int ye = y2 >> 6;
        int alphaStart, alphaEnd;
        if (y == ye) {
            alphaStart = y2 - y1;
            Z_ASSERT(alphaStart >= 0 && alphaStart < 64);
            alphaEnd = 0;
        } else {
            alphaStart = 64 - (y1 & 63);
            alphaEnd = y2 & 63;
        }

        if (dasher.on()) {
            const int alpha = (x >> 8) & 0xff;
            drawPixel(s, x >> 16, y, ((255 - alpha) * alphaStart) >> 6);
            drawPixel(s, (x >> 16) + 1, y, (alpha * alphaStart) >> 6);
        }
        dasher.adjust();
        x += xinc;
        ++y;
        for (; y < ye; ++y) {
            if (dasher.on()) {
                const int alpha = (x >> 8) & 0xff;
                drawPixel(s, x >> 16, y, 255 - alpha);
                drawPixel(s, (x >> 16) + 1, y, alpha);
            }
            dasher.adjust();
            x += xinc;
        }
        if (alphaEnd && dasher.on()) {
            const int alpha = (x >> 8) & 0xff;
            drawPixel(s, x >> 16, y, ((255 - alpha) * alphaEnd) >> 6);
            drawPixel(s, (x >> 16) + 1, y, (alpha * alphaEnd) >> 6);
        }
    } else {
        if (!dx)
            return true;
        const int yinc = fixedDiv16(dy, dx);
        bool swapped = false;
        if (x1 > x2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
            caps = swapCaps(caps);
            swapped = true;
        }
        int y = (y1 - 32) * 1024;
        y -= (((x1 & 63) - 32) * yinc) >> 6;

        if (caps & ZCosmeticStroker::StartCap) {
            if ((x1 & 63) < 32)
                y -= yinc;
            x1 -= 32;
        }
        if (caps & ZCosmeticStroker::EndCap)
            x2 += 32;

        Dasher dasher(s, swapped, x1, x2);

        int x = x1 >> 6;
        const int xe = x2 >> 6;
        int alphaStart, alphaEnd;
        if (x == xe) {
            alphaStart = x2 - x1;
            Z_ASSERT(alphaStart >= 0 && alphaStart < 64);
            alphaEnd = 0;
        } else {
            alphaStart = 64 - (x1 & 63);
            alphaEnd = x2 & 63;
        }

        if (dasher.on()) {
            const int alpha = (y >> 8) & 0xff;
            drawPixel(s, x, y >> 16, ((255 - alpha) * alphaStart) >> 6);
            drawPixel(s, x, (y >> 16) + 1, (alpha * alphaStart) >> 6);
        }
        dasher.adjust();
        y += yinc;
        ++x;
        for (; x < xe; ++x) {
            if (dasher.on()) {
                const int alpha = (y >> 8) & 0xff;
                drawPixel(s, x, y >> 16, 255 - alpha);
                drawPixel(s, x, (y >> 16) + 1, alpha);
            }
            dasher.adjust();
            y += yinc;
        }
        if (alphaEnd && dasher.on()) {
            const int alpha = (y >> 8) & 0xff;
            drawPixel(s, x, y >> 16, ((255 - alpha) * alphaEnd) >> 6);
            drawPixel(s, x, (y >> 16) + 1, (alpha * alphaEnd) >> 6);
        }
    }
    return true;
}

// Indexed by the selection bits: anti-aliased 1, dashed 2, fast 4.
const ZStrokeLine strokeLineTable[8] = {
    drawLineAliased<drawPixel, NoDasher>,
    drawLineAntialiased<drawPixel, NoDasher>,
    drawLineAliased<drawPixel, PatternDasher>,
    drawLineAntialiased<drawPixel, PatternDasher>,
    drawLineAliased<drawPixelARGB32Opaque, NoDasher>,
    drawLineAntialiased<drawPixelARGB32, NoDasher>,
    drawLineAliased<drawPixelARGB32Opaque, PatternDasher>,
    drawLineAntialiased<drawPixelARGB32, PatternDasher>,
};

enum { AntialiasedLine = 1, DashedLine = 2, FastLine = 4 };

} // namespace

ZCosmeticStrokerAlloc zo_setCosmeticStrokerAlloc(ZCosmeticStrokerAlloc alloc)
{
    ZCosmeticStrokerAlloc previous = g_alloc;
    g_alloc = alloc ? alloc : &std::malloc;
    return previous;
}

ZCosmeticStroker::ZCosmeticStroker(ZRasterPaintEngineState *s, const ZRect &clipRect,
                                   const ZRect &devRect)
    : state(s),
      deviceRect(devRect),
      clip(clipRect),
      pattern(nullptr),
      reversePattern(nullptr),
      patternSize(0),
      patternLength(0),
      patternOffset(0),
      compatibleRounding(false),
      current_span(0),
      lastDirection(Rightward),
      lastAxisAligned(false)
{
    setup();
}

ZCosmeticStroker::~ZCosmeticStroker()
{
    std::free(pattern);
    std::free(reversePattern);
}

void ZCosmeticStroker::setup()
{
    const ZSpanData &penData = state->penData;
    blend = penData.blend;
    // Pixels are clipped one by one against a rectangle, so a rectangle clip needs no
    // clipping span function.
    const ZClipData *clipData = state->clip;
    if (clipData && clipData->enabled && (clipData->flags & ZClipData::RectangleClip)
        && !clipData->clipRect.isEmpty()) {
        clip &= clipData->clipRect;
        blend = penData.unclipped_blend;
    }

    int strokeSelection = 0;
    if (blend == penData.unclipped_blend && penData.type == ZSpanData::Solid && penData.rasterBuffer
        && (penData.rasterBuffer->format == ZImage::Format_ARGB32_Premultiplied
            || penData.rasterBuffer->format == ZImage::Format_RGB32)
        && state->compositionMode == ZPainter::CompositionMode_SourceOver)
        strokeSelection |= FastLine;
    if (state->renderHints & ZPainter::Antialiasing)
        strokeSelection |= AntialiasedLine;

    const ZPen &pen = state->lastPen;
    const auto dashes = pen.dashPattern();
    Z_ASSERT(!pattern && !reversePattern);
    if (!dashes.isEmpty()) {
        const int n = int(dashes.size());
        pattern = static_cast<int *>(g_alloc(sizeof(int) * std::size_t(n)));
        reversePattern = static_cast<int *>(g_alloc(sizeof(int) * std::size_t(n)));
        if (!pattern || !reversePattern) {
            // a huge pattern must not take the process down: drop the shape instead
            std::free(pattern);
            std::free(reversePattern);
            pattern = reversePattern = nullptr;
            setupFailed = true;
            zWarning("ZPainter: Rasterization of primitive failed");
        } else {
            patternSize = n;
            int sum = 0;
            for (int i = 0; i < n; ++i) {
                sum += int(std::max(1.0, dashes.at(i) * 64.0));
                pattern[i] = sum;
            }
            patternLength = sum;
            sum = 0;
            for (int i = 0; i < n; ++i) {
                sum += int(std::max(1.0, dashes.at(n - 1 - i) * 64.0));
                reversePattern[i] = sum;
            }
            strokeSelection |= DashedLine;
        }
    }

    stroke = strokeLineTable[strokeSelection];

    const double width = pen.widthF();
    if (width == 0) {
        opacity = 256;
    } else {
        const double w = zo_pen_is_cosmetic(pen, state->renderHints) ? width : width * state->txscale;
        opacity = int(256 * w);
        opacity = opacity < 0 ? 0 : (opacity > 256 ? 256 : opacity);
    }

    drawCaps = pen.capStyle() != Zo::FlatCap;

    color = 0;
    pixels = nullptr;
    ppl = 0;
    if (strokeSelection & FastLine) {
        const unsigned int c = penData.solidColor;
        const unsigned int o = unsigned(opacity);
        color = ((((c & 0x00ff00ffu) * o) >> 8) & 0x00ff00ffu)
                | ((((c >> 8) & 0x00ff00ffu) * o) & 0xff00ff00u);
        pixels = reinterpret_cast<unsigned int *>(penData.rasterBuffer->buffer);
        ppl = penData.rasterBuffer->bytesPerLine >> 2;
    }

    // A margin outside the device keeps the true slope of lines that end just beyond it.
    xMin = deviceRect.left() - 1;
    xMax = deviceRect.right() + 2;
    yMin = deviceRect.top() - 1;
    yMax = deviceRect.bottom() + 2;

    lastPixel = { -1, -1 };
}

bool ZCosmeticStroker::clipLine(double &x1, double &y1, double &x2, double &y2)
{
    if (x1 < xMin) {
        if (x2 <= xMin)
            goto clipped;
        y1 += (y2 - y1) / (x2 - x1) * (xMin - x1);
        x1 = xMin;
    } else if (x1 > xMax) {
        if (x2 >= xMax)
            goto clipped;
        y1 += (y2 - y1) / (x2 - x1) * (xMax - x1);
        x1 = xMax;
    }
    if (x2 < xMin) {
        lastPixel.x = -1;
        y2 += (y2 - y1) / (x2 - x1) * (xMin - x2);
        x2 = xMin;
    } else if (x2 > xMax) {
        lastPixel.x = -1;
        y2 += (y2 - y1) / (x2 - x1) * (xMax - x2);
        x2 = xMax;
    }

    if (y1 < yMin) {
        if (y2 <= yMin)
            goto clipped;
        x1 += (x2 - x1) / (y2 - y1) * (yMin - y1);
        y1 = yMin;
    } else if (y1 > yMax) {
        if (y2 >= yMax)
            goto clipped;
        x1 += (x2 - x1) / (y2 - y1) * (yMax - y1);
        y1 = yMax;
    }
    if (y2 < yMin) {
        lastPixel.x = -1;
        x2 += (x2 - x1) / (y2 - y1) * (yMin - y2);
        y2 = yMin;
    } else if (y2 > yMax) {
        lastPixel.x = -1;
        x2 += (x2 - x1) / (y2 - y1) * (yMax - y2);
        y2 = yMax;
    }
    return false;

clipped:
    lastPixel.x = -1;
    return true;
}

void ZCosmeticStroker::flushSpans()
{
    if (current_span > 0)
        blend(current_span, spans, &state->penData);
    current_span = 0;
}

void ZCosmeticStroker::drawLine(const ZPointF &p1, const ZPointF &p2)
{
    if (setupFailed)
        return;
    if (std::fabs(p1.x() - p2.x()) <= 1e-12 && std::fabs(p1.y() - p2.y()) <= 1e-12) {
        drawPoints(&p1, 1);
        return;
    }
    const ZPointF start = state->deviceTransform.map(p1);
    const ZPointF end = state->deviceTransform.map(p2);
    patternOffset = int(state->lastPen.dashOffset() * 64);
    lastPixel.x = -1;
    stroke(this, start.x(), start.y(), end.x(), end.y(), drawCaps ? StartCap | EndCap : NoCaps);
    flushSpans();
}

void ZCosmeticStroker::drawPoints(const ZPoint *points, int num)
{
    if (setupFailed)
        return;
    for (int i = 0; i < num; ++i) {
        const ZPointF p = state->deviceTransform.map(ZPointF(points[i]));
        drawPixel(this, int(std::floor(p.x() + 0.5)), int(std::floor(p.y() + 0.5)), 255);
    }
    flushSpans();
}

void ZCosmeticStroker::drawPoints(const ZPointF *points, int num)
{
    if (setupFailed)
        return;
    for (int i = 0; i < num; ++i) {
        const ZPointF p = state->deviceTransform.map(points[i]);
        drawPixel(this, int(std::floor(p.x() + 0.5)), int(std::floor(p.y() + 0.5)), 255);
    }
    flushSpans();
}

// Primes the join state from the segment that closes a subpath, so that its first segment
// neither doubles nor skips the pixel where they meet.
void ZCosmeticStroker::calculateLastPoint(double rx1, double ry1, double rx2, double ry2)
{
    lastPixel = { -1, -1 };
    if (clipLine(rx1, ry1, rx2, ry2))
        return;

    const int half = compatibleRounding ? 31 : 0;
    int x1 = toFixed26_6(rx1) + half;
    int y1 = toFixed26_6(ry1) + half;
    int x2 = toFixed26_6(rx2) + half;
    int y2 = toFixed26_6(ry2) + half;
    const int dx = std::abs(x2 - x1);
    const int dy = std::abs(y2 - y1);

    if (dx < dy) {
        bool swapped = false;
        if (y1 > y2) {
            std::swap(y1, y2);
            std::swap(x1, x2);
            swapped = true;
        }
        const int xinc = fixedDiv16(x2 - x1, y2 - y1);
        int x = x1 * 1024;
        const int ys = (y1 + 32) >> 6;
        const int ye = (y2 + 32) >> 6;
        if (ys == ye)
            return;
        x += ((ys * 64 + 32 - y1) * xinc) >> 6;
        if (swapped) {
            lastPixel = { x >> 16, ys };
            lastDirection = Upward;
        } else {
            lastPixel = { int((std::int64_t(x) + std::int64_t(ye - ys - 1) * xinc) >> 16), ye - 1 };
            lastDirection = Downward;
        }
        lastAxisAligned = std::abs(xinc) < 0x4000;
    } else {
        if (!dx)
            return;
        bool swapped = false;
        if (x1 > x2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
            swapped = true;
        }
        const int yinc = fixedDiv16(y2 - y1, x2 - x1);
        int y = y1 * 1024;
        const int xs = (x1 + 32) >> 6;
        const int xe = (x2 + 32) >> 6;
        if (xs == xe)
            return;
        y += ((xs * 64 + 32 - x1) * yinc) >> 6;
        if (swapped) {
            lastPixel = { xs, y >> 16 };
            lastDirection = Leftward;
        } else {
            lastPixel = { xe - 1, int((std::int64_t(y) + std::int64_t(xe - xs - 1) * yinc) >> 16) };
            lastDirection = Rightward;
        }
        lastAxisAligned = std::abs(yinc) < 0x4000;
    }
}

void ZCosmeticStroker::strokeCubic(const ZPointF &p1, const ZPointF &c1, const ZPointF &c2,
                                   const ZPointF &p2, int caps)
{
    enum { MaxLevels = 6 };
    // Stretches are stored end point first; each split pushes the half from the start on top.
    ZPointF points[3 * MaxLevels + 4];
    int levels[MaxLevels + 1];
    int stretchCaps[MaxLevels + 1];
    ZPointF *p = points;
    p[3] = p1;
    p[2] = c1;
    p[1] = c2;
    p[0] = p2;
    int depth = 0;
    levels[0] = MaxLevels;
    stretchCaps[0] = caps;

    while (depth >= 0) {
        const double dx = p[3].x() - p[0].x();
        const double dy = p[3].y() - p[0].y();
        const double len = 0.25 * (std::fabs(dx) + std::fabs(dy));
        const bool flat =
            !(std::fabs(dx * (p[0].y() - p[2].y()) - dy * (p[0].x() - p[2].x())) >= len
              || std::fabs(dx * (p[0].y() - p[1].y()) - dy * (p[0].x() - p[1].x())) >= len);
        if (levels[depth] == 0 || flat) {
            stroke(this, p[3].x(), p[3].y(), p[0].x(), p[0].y(), stretchCaps[depth]);
            p -= 3;
            --depth;
            continue;
        }
        const ZPointF s = p[3], a = p[2], b = p[1], e = p[0];
        const ZPointF sa = (s + a) / 2, ab = (a + b) / 2, be = (b + e) / 2;
        const ZPointF sab = (sa + ab) / 2, abe = (ab + be) / 2;
        const ZPointF mid = (sab + abe) / 2;
        p[6] = s;
        p[5] = sa;
        p[4] = sab;
        p[3] = mid;
        p[2] = abe;
        p[1] = be;
        p[0] = e;
        const int level = levels[depth] - 1;
        const int c = stretchCaps[depth];
        levels[depth] = level;
        stretchCaps[depth] = c & EndCap;
        ++depth;
        levels[depth] = level;
        stretchCaps[depth] = c & StartCap;
        p += 3;
    }
}

void ZCosmeticStroker::drawPath(const ZVectorPath &path)
{
    if (setupFailed || path.isEmpty())
        return;

    const int count = path.elementCount();
    const double *points = path.points();
    const double *end = points + 2 * std::ptrdiff_t(count);
    const ZPainterPath::ElementType *type = path.elements();
    const ZTransform &m = state->deviceTransform;
    auto mapped = [&m](const double *pt) { return m.map(ZPointF(pt[0], pt[1])); };
    const int dashOffset = int(state->lastPen.dashOffset() * 64);

    if (type) {
        const ZPainterPath::ElementType *typeEnd = type + count;
        while (points < end) {
            // a malformed sequence stops the path; what was drawn so far stays
            if (*type != ZPainterPath::MoveToElement)
                break;
            ZPointF p = mapped(points);
            patternOffset = dashOffset;
            lastPixel = { INT_MIN, INT_MIN };

            const double *subEnd = points + 2;
            const ZPainterPath::ElementType *t = type + 1;
            while (t < typeEnd && *t != ZPainterPath::MoveToElement) {
                ++t;
                subEnd += 2;
            }
            const bool closed = subEnd - points >= 4 && points[0] == subEnd[-2]
                                && points[1] == subEnd[-1];
            if (closed) {
                const ZPointF a = mapped(subEnd - 4);
                const ZPointF b = mapped(subEnd - 2);
                calculateLastPoint(a.x(), a.y(), b.x(), b.y());
            }
            int caps = (!closed && drawCaps) ? StartCap : NoCaps;

            points += 2;
            ++type;
            bool malformed = false;
            while (points < subEnd) {
                if (*type == ZPainterPath::LineToElement) {
                    const ZPointF p2 = mapped(points);
                    if (!closed && drawCaps && points == subEnd - 2)
                        caps |= EndCap;
                    stroke(this, p.x(), p.y(), p2.x(), p2.y(), caps);
                    p = p2;
                    points += 2;
                    ++type;
                } else if (*type == ZPainterPath::CurveToElement && subEnd - points >= 6
                           && type[1] == ZPainterPath::CurveToDataElement
                           && type[2] == ZPainterPath::CurveToDataElement) {
                    if (!closed && drawCaps && points == subEnd - 6)
                        caps |= EndCap;
                    const ZPointF p2 = mapped(points + 4);
                    strokeCubic(p, mapped(points), mapped(points + 2), p2, caps);
                    p = p2;
                    points += 6;
                    type += 3;
                } else {
                    malformed = true;
                    break;
                }
                caps = NoCaps;
            }
            if (malformed)
                break;
        }
    } else {
        ZPointF p = mapped(points);
        const ZPointF movedTo = p;
        patternOffset = dashOffset;
        lastPixel = { INT_MIN, INT_MIN };

        const bool implicitClose = path.hasImplicitClose();
        const bool closed = implicitClose || (points[0] == end[-2] && points[1] == end[-1]);
        if (closed) {
            const ZPointF l = mapped(end - 2);
            calculateLastPoint(l.x(), l.y(), p.x(), p.y());
        }
        int caps = (!closed && drawCaps) ? StartCap : NoCaps;
        const bool fastPenAliased = (state->flags & ZRasterPaintEngineState::FastPen)
                                    && !(state->flags & ZRasterPaintEngineState::Antialiased);
        const double *begin = points;
        points += 2;
        while (points < end) {
            const ZPointF p2 = mapped(points);
            const bool lastSegment = points == end - 2;
            if (!closed && drawCaps && lastSegment)
                caps |= EndCap;
            const Point before = lastPixel;
            const bool inside = stroke(this, p.x(), p.y(), p2.x(), p2.y(), caps);
            // with an aliased fast pen, tiny segments that add no pixel merge into the next
            if (!fastPenAliased || !inside || before.x != lastPixel.x || before.y != lastPixel.y
                || points == begin + 2 || lastSegment)
                p = p2;
            points += 2;
            caps = NoCaps;
        }
        if (implicitClose)
            stroke(this, p.x(), p.y(), movedTo.x(), movedTo.y(), NoCaps);
    }
    flushSpans();
}
