#ifndef ZO_TESTS_RECORDINGENGINE_H
#define ZO_TESTS_RECORDINGENGINE_H
// Paint engines that log every call they receive as one line of text, so a test can compare
// what a painter or an engine default sends against a table. Shared by the engine and painter
// tests.

#include "gui/painting/zpaintengine.h"
#include "gui/painting/zpaintengineex_p.h"

#include <string>
#include <vector>

namespace ZoTest {

// "x,y" with up to three decimals and no trailing zeros.
std::string zo_fmt(double v);
std::string zo_fmt(const ZPointF &p);
std::string zo_fmt(const ZRectF &r);
std::string zo_fmt_hints(uint hints);

// A classic engine. Implemented selects the primitives the engine supplies itself; the others
// go to the base defaults after being logged, so the log shows the whole chain.
class RecordingEngine : public ZPaintEngine
{
public:
    enum Implemented : uint {
        ImplRectsF = 0x1,
        ImplPath = 0x2,
        ImplPolygonF = 0x4,
        ImplPolygonI = 0x8,
        ImplPointsF = 0x10,
        ImplEllipseF = 0x20,
        ImplLinesF = 0x40
    };

    RecordingEngine(uint implemented, PaintEngineFeatures features = PaintEngineFeatures());

    void setTestState(ZPaintEngineState *s) { state = s; }

    bool begin(ZPaintDevice *) override;
    bool end() override;
    void updateState(const ZPaintEngineState &s) override;

    void drawRects(const ZRect *rects, int rectCount) override;
    void drawRects(const ZRectF *rects, int rectCount) override;
    void drawLines(const ZLine *lines, int lineCount) override;
    void drawLines(const ZLineF *lines, int lineCount) override;
    void drawEllipse(const ZRectF &r) override;
    void drawEllipse(const ZRect &r) override;
    void drawPath(const ZPainterPath &path) override;
    void drawPoints(const ZPointF *points, int pointCount) override;
    void drawPoints(const ZPoint *points, int pointCount) override;
    void drawPolygon(const ZPointF *points, int pointCount, PolygonDrawMode mode) override;
    void drawPolygon(const ZPoint *points, int pointCount, PolygonDrawMode mode) override;
    void drawPixmap(const ZRectF &r, const ZPixmap &pm, const ZRectF &sr) override;
    Type type() const override { return User; }

    std::vector<std::string> log;
    std::vector<ZPainterPath> paths; // every path drawPath received
    uint implemented;
};

// An extended engine logging fill, stroke, clip, pixmaps and the change notifications.
class RecordingEngineEx : public ZPaintEngineEx
{
public:
    RecordingEngineEx();

    bool begin(ZPaintDevice *) override;
    bool end() override;

    void fill(const ZVectorPath &path, const ZBrush &brush) override;
    void stroke(const ZVectorPath &path, const ZPen &pen) override;
    void clip(const ZVectorPath &path, Zo::ClipOperation op) override;
    using ZPaintEngineEx::clip;
    void clip(const ZRect &rect, Zo::ClipOperation op) override;

    void clipEnabledChanged() override { log.push_back("clipEnabledChanged"); }
    void penChanged() override { log.push_back("penChanged"); }
    void brushChanged() override { log.push_back("brushChanged"); }
    void brushOriginChanged() override { log.push_back("brushOriginChanged"); }
    void opacityChanged() override;
    void compositionModeChanged() override { log.push_back("compositionModeChanged"); }
    void renderHintsChanged() override { log.push_back("renderHintsChanged"); }
    void transformChanged() override;

    using ZPaintEngineEx::drawImage;
    using ZPaintEngineEx::drawPixmap;
    void drawPixmap(const ZRectF &r, const ZPixmap &pm, const ZRectF &sr) override;
    void drawImage(const ZRectF &r, const ZImage &pm, const ZRectF &sr,
                   Zo::ImageConversionFlags flags) override;
    Type type() const override { return Raster; }

    // When set, stroke goes through the base class's generic stroker after being logged.
    bool strokeThroughBase = false;

    ZPaintEngineExPrivate *privateData() { return static_cast<ZPaintEngineExPrivate *>(d_ptr.get()); }

    // "fill <hints> <points>" etc.; the brush and pen of each call are kept alongside.
    std::vector<std::string> log;
    std::vector<ZBrush> fillBrushes;
    std::vector<ZPen> strokePens;
    std::vector<ZPainterPath> fillPaths; // each fill's outline, for coverage checks
    std::vector<ZTransform> fillTransforms; // the state's device transform during each fill
};

// Points and element types of a vector path as text: "M0,0 L10,0 C.. " or "0,0 10,0" untyped.
std::string zo_describe(const ZVectorPath &path);

} // namespace ZoTest

#endif // ZO_TESTS_RECORDINGENGINE_H
