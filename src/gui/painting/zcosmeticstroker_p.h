#ifndef ZCOSMETICSTROKER_P_H
#define ZCOSMETICSTROKER_P_H
// One-pixel-wide lines, paths and points for the software renderer, whatever the transform.

#include "corelib/tools/zpoint.h"
#include "corelib/tools/zrect.h"
#include "gui/painting/zdrawhelper_p.h"

#include <cstddef>

class ZRasterPaintEngineState;
class ZVectorPath;
class ZCosmeticStroker;

// A line function: endpoints in device space; false when the line lay wholly outside the
// clip bounds.
typedef bool (*ZStrokeLine)(ZCosmeticStroker *stroker, double x1, double y1, double x2, double y2,
                            int caps);

// The dash arrays are taken through this; tests swap it to make the allocation fail.
typedef void *(*ZCosmeticStrokerAlloc)(std::size_t size);
Z_GUI_EXPORT ZCosmeticStrokerAlloc zo_setCosmeticStrokerAlloc(ZCosmeticStrokerAlloc alloc);

class Z_GUI_EXPORT ZCosmeticStroker
{
public:
    struct Point
    {
        int x;
        int y;
    };
    enum Caps { NoCaps = 0, StartCap = 1, EndCap = 2 };
    enum Direction {
        Downward = 1,
        Upward = 2,
        Rightward = 4,
        Leftward = 8,
        VerticalMask = 3,
        HorizontalMask = 12
    };
    enum { NSPANS = 255 };

    ZCosmeticStroker(ZRasterPaintEngineState *s, const ZRect &clipRect, const ZRect &devRect);
    ~ZCosmeticStroker();
    ZCosmeticStroker(const ZCosmeticStroker &) = delete;
    ZCosmeticStroker &operator=(const ZCosmeticStroker &) = delete;

    void setCompatibleRounding(bool c) { compatibleRounding = c; }

    void drawLine(const ZPointF &p1, const ZPointF &p2);
    void drawPath(const ZVectorPath &path);
    void drawPoints(const ZPoint *points, int num);
    void drawPoints(const ZPointF *points, int num);

    // True when the line lies wholly outside the bounds; otherwise moves the endpoints onto them.
    bool clipLine(double &x1, double &y1, double &x2, double &y2);

    // Set-up failed (no memory for the dash arrays): every drawing call draws nothing.
    bool failed() const { return setupFailed; }

    ZRasterPaintEngineState *state;
    ZRect deviceRect;
    ZRect clip;
    double xMin, xMax, yMin, yMax;
    ZStrokeLine stroke;
    bool drawCaps;
    int *pattern;
    int *reversePattern;
    int patternSize;
    int patternLength;
    int patternOffset;
    bool compatibleRounding;
    ZO_FT_Span spans[NSPANS];
    int current_span;
    ZSpanFunc blend;
    int opacity;
    unsigned int color;
    unsigned int *pixels;
    int ppl;
    Direction lastDirection;
    Point lastPixel;
    bool lastAxisAligned;

private:
    void setup();
    void flushSpans();
    void strokeCubic(const ZPointF &p1, const ZPointF &c1, const ZPointF &c2, const ZPointF &p2,
                     int caps);
    void calculateLastPoint(double rx1, double ry1, double rx2, double ry2);
    bool setupFailed = false;
};

#endif // ZCOSMETICSTROKER_P_H
