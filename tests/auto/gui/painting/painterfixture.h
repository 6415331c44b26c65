#ifndef ZO_TESTS_PAINTERFIXTURE_H
#define ZO_TESTS_PAINTERFIXTURE_H

// Engines that record what a painter tells them, and a device that hands one out: the painter's
// protocol is checked against these logs.

#include "gui/image/zpixmap.h"
#include "gui/painting/zpaintdevice.h"
#include "gui/painting/zpaintengine.h"
#include "gui/painting/zpaintengineex_p.h"
#include "gui/painting/zpainter.h"
#include "gui/painting/zpainter_p.h"
#include "gui/painting/zpainterpath.h"
#include "gui/painting/zvectorpath_p.h"

#include <sstream>
#include <string>
#include <vector>

namespace PainterTest {

inline std::string rectText(const ZRectF &r)
{
    std::ostringstream s;
    s << r.x() << ',' << r.y() << ',' << r.width() << ',' << r.height();
    return s.str();
}

inline std::string pointText(const ZPointF &p)
{
    std::ostringstream s;
    s << p.x() << ',' << p.y();
    return s.str();
}

// One state push of a classic engine, as the engine saw it.
struct StatePush
{
    uint dirty;
    ZTransform transform;
    Zo::ClipOperation clipOperation;
    ZRegion clipRegion;
    ZPainterPath clipPath;
    uint emulationFlags;
    ZPen pen;
};

// A classic engine: state arrives in updateState, drawing through the primitive calls.
class ClassicEngine : public ZPaintEngine
{
public:
    explicit ClassicEngine(PaintEngineFeatures features = AllFeatures) : ZPaintEngine(features) {}

    bool begin(ZPaintDevice *) override
    {
        log.push_back("begin");
        return beginResult;
    }
    bool end() override
    {
        log.push_back("end");
        return true;
    }
    void updateState(const ZPaintEngineState &s) override
    {
        const ZPainterState *ps = static_cast<const ZPainterState *>(&s);
        pushes.push_back({s.state(), s.transform(), s.clipOperation(), s.clipRegion(), s.clipPath(),
                          ps->emulationFlags, ps->pen});
    }
    void drawRects(const ZRectF *rects, int n) override
    {
        for (int i = 0; i < n; ++i)
            log.push_back("rectF " + rectText(rects[i]));
    }
    void drawRects(const ZRect *rects, int n) override
    {
        for (int i = 0; i < n; ++i)
            log.push_back("rect " + rectText(ZRectF(rects[i])));
    }
    void drawLines(const ZLineF *lines, int n) override
    {
        for (int i = 0; i < n; ++i)
            log.push_back("lineF " + pointText(lines[i].p1()) + ' ' + pointText(lines[i].p2()));
    }
    void drawLines(const ZLine *lines, int n) override
    {
        for (int i = 0; i < n; ++i)
            log.push_back("line " + pointText(ZPointF(lines[i].p1())) + ' ' + pointText(ZPointF(lines[i].p2())));
    }
    void drawEllipse(const ZRectF &r) override { log.push_back("ellipseF " + rectText(r)); }
    void drawEllipse(const ZRect &r) override { log.push_back("ellipse " + rectText(ZRectF(r))); }
    void drawPath(const ZPainterPath &path) override
    {
        paths.push_back(path);
        pathPens.push_back(painterState()->pen);
        log.push_back("path " + rectText(path.boundingRect()));
    }
    void drawPoints(const ZPointF *p, int n) override
    {
        for (int i = 0; i < n; ++i)
            log.push_back("pointF " + pointText(p[i]));
    }
    void drawPoints(const ZPoint *p, int n) override
    {
        for (int i = 0; i < n; ++i)
            log.push_back("point " + pointText(ZPointF(p[i])));
    }
    void drawPolygon(const ZPointF *p, int n, PolygonDrawMode mode) override
    {
        log.push_back("polygonF " + std::to_string(n) + " mode " + std::to_string(int(mode)));
        (void)p;
    }
    void drawPolygon(const ZPoint *p, int n, PolygonDrawMode mode) override
    {
        log.push_back("polygon " + std::to_string(n) + " mode " + std::to_string(int(mode)));
        (void)p;
    }
    void drawPixmap(const ZRectF &r, const ZPixmap &, const ZRectF &sr) override
    {
        log.push_back("pixmap " + rectText(r) + " from " + rectText(sr));
        pixmapTransforms.push_back(painterState()->deviceTransform);
    }
    void drawTiledPixmap(const ZRectF &r, const ZPixmap &, const ZPointF &s) override
    {
        log.push_back("tiled " + rectText(r) + " at " + pointText(s));
    }
    void drawImage(const ZRectF &r, const ZImage &, const ZRectF &sr, Zo::ImageConversionFlags) override
    {
        log.push_back("image " + rectText(r) + " from " + rectText(sr));
    }
    Type type() const override { return User; }

    std::vector<ZTransform> pixmapTransforms;

    const ZPainterState *painterState() const { return static_cast<const ZPainterState *>(state); }

    bool beginResult = true;
    std::vector<std::string> log;
    std::vector<StatePush> pushes;
    std::vector<ZPainterPath> paths;
    std::vector<ZPen> pathPens; // the pen in force at each path
};

// An extended engine: it shares the painter's state and hears of each change at once.
class RecordingExEngine : public ZPaintEngineEx
{
public:
    using ZPaintEngineEx::clip;
    using ZPaintEngineEx::drawImage;
    using ZPaintEngineEx::drawPixmap;
    using ZPaintEngineEx::fillRect;

    bool begin(ZPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }

    void fill(const ZVectorPath &path, const ZBrush &) override
    {
        log.push_back("fill " + rectText(path.controlPointRect()));
    }
    void stroke(const ZVectorPath &path, const ZPen &) override
    {
        log.push_back("stroke " + rectText(path.controlPointRect()));
    }
    void clip(const ZVectorPath &path, Zo::ClipOperation op) override
    {
        log.push_back("clipVector " + rectText(path.controlPointRect()) + " hints " + std::to_string(path.hints())
                      + " op " + std::to_string(int(op)));
    }
    void clip(const ZRect &r, Zo::ClipOperation op) override
    {
        log.push_back("clipRect " + rectText(ZRectF(r)) + " op " + std::to_string(int(op)));
    }
    void clip(const ZRegion &r, Zo::ClipOperation op) override
    {
        log.push_back("clipRegion " + rectText(ZRectF(r.boundingRect())) + " op " + std::to_string(int(op)));
    }
    void clip(const ZPainterPath &p, Zo::ClipOperation op) override
    {
        log.push_back("clipPath " + rectText(p.boundingRect()) + " op " + std::to_string(int(op)));
    }
    void clipEnabledChanged() override { log.push_back("clipEnabledChanged"); }
    void penChanged() override { log.push_back("penChanged"); }
    void brushChanged() override { log.push_back("brushChanged"); }
    void brushOriginChanged() override { log.push_back("brushOriginChanged"); }
    void opacityChanged() override { log.push_back("opacityChanged"); }
    void compositionModeChanged() override { log.push_back("compositionModeChanged"); }
    void renderHintsChanged() override { log.push_back("renderHintsChanged"); }
    void transformChanged() override { log.push_back("transformChanged"); }

    void drawRects(const ZRectF *rects, int n) override
    {
        for (int i = 0; i < n; ++i)
            log.push_back("rectF " + rectText(rects[i]));
    }
    void drawRects(const ZRect *rects, int n) override
    {
        for (int i = 0; i < n; ++i)
            log.push_back("rect " + rectText(ZRectF(rects[i])));
    }
    void drawEllipse(const ZRectF &r) override { log.push_back("ellipseF " + rectText(r)); }
    void drawPath(const ZPainterPath &path) override { log.push_back("path " + rectText(path.boundingRect())); }
    void drawPolygon(const ZPointF *, int n, PolygonDrawMode mode) override
    {
        log.push_back("polygonF " + std::to_string(n) + " mode " + std::to_string(int(mode)));
    }
    void drawRoundedRect(const ZRectF &r, double, double, Zo::SizeMode) override
    {
        log.push_back("roundedRect " + rectText(r));
    }
    void fillRect(const ZRectF &r, const ZBrush &) override { log.push_back("fillRect " + rectText(r)); }
    void fillRect(const ZRectF &r, const ZColor &) override { log.push_back("fillRectColor " + rectText(r)); }
    void drawPixmap(const ZRectF &r, const ZPixmap &, const ZRectF &sr) override
    {
        log.push_back("pixmap " + rectText(r) + " from " + rectText(sr));
    }
    void drawPixmap(const ZPointF &p, const ZPixmap &) override { log.push_back("pixmapAt " + pointText(p)); }
    void drawImage(const ZRectF &r, const ZImage &, const ZRectF &sr, Zo::ImageConversionFlags) override
    {
        log.push_back("image " + rectText(r) + " from " + rectText(sr));
    }
    void drawImage(const ZPointF &p, const ZImage &) override { log.push_back("imageAt " + pointText(p)); }
    void drawTiledPixmap(const ZRectF &r, const ZPixmap &, const ZPointF &s) override
    {
        log.push_back("tiled " + rectText(r) + " at " + pointText(s));
    }
    void setState(ZPainterState *s) override
    {
        ZPaintEngineEx::setState(s);
        ++setStateCount;
    }

    std::vector<std::string> log;
    int setStateCount = 0;
};

// A device of a given size whose engine belongs to the test.
class RecordingDevice : public ZPaintDevice
{
public:
    RecordingDevice(ZPaintEngine *e, int w = 200, int h = 100, int type = 0) : engine(e), w(w), h(h), type(type) {}
    ZPaintEngine *paintEngine() const override { return engine; }
    int devType() const override { return type; }
    int painterCount() const { return painters; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case MetricWidth:
            return w;
        case MetricHeight:
            return h;
        case MetricDepth:
            return 32;
        case MetricDevicePixelRatio:
            return 1;
        default:
            return 96;
        }
    }

private:
    ZPaintEngine *engine;
    int w;
    int h;
    int type;
};

} // namespace PainterTest

#endif
