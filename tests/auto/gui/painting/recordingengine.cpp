#include "recordingengine.h"

#include "corelib/tools/zline.h"
#include "gui/image/zpixmap.h"
#include "gui/painting/zpainterpath.h"

#include <cmath>
#include <cstdio>

namespace ZoTest {

std::string zo_fmt(double v)
{
    if (std::fabs(v) < 5e-4)
        v = 0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    std::string s(buf);
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.')
        s.pop_back();
    return s;
}

std::string zo_fmt(const ZPointF &p) { return zo_fmt(p.x()) + "," + zo_fmt(p.y()); }

std::string zo_fmt(const ZRectF &r)
{
    return zo_fmt(r.x()) + "," + zo_fmt(r.y()) + " " + zo_fmt(r.width()) + "x" + zo_fmt(r.height());
}

std::string zo_fmt_hints(uint hints)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%x", hints);
    return buf;
}

std::string zo_describe(const ZVectorPath &path)
{
    std::string s;
    const double *p = path.points();
    const ZPainterPath::ElementType *t = path.elements();
    for (int i = 0; i < path.elementCount(); ++i) {
        if (!s.empty())
            s += ' ';
        if (t)
            s += "MLCc"[t[i]];
        s += zo_fmt(ZPointF(p[2 * i], p[2 * i + 1]));
    }
    return s;
}

static std::string zo_points(const ZPointF *pts, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += " " + zo_fmt(pts[i]);
    return s;
}

// ---- classic

RecordingEngine::RecordingEngine(uint impl, PaintEngineFeatures features)
    : ZPaintEngine(features), implemented(impl)
{
}

bool RecordingEngine::begin(ZPaintDevice *)
{
    log.push_back("begin");
    return true;
}

bool RecordingEngine::end()
{
    log.push_back("end");
    return true;
}

void RecordingEngine::updateState(const ZPaintEngineState &s)
{
    log.push_back("updateState " + zo_fmt_hints(s.state()));
}

void RecordingEngine::drawRects(const ZRect *rects, int rectCount)
{
    log.push_back("rectsI " + std::to_string(rectCount));
    ZPaintEngine::drawRects(rects, rectCount);
}

void RecordingEngine::drawRects(const ZRectF *rects, int rectCount)
{
    std::string s = "rectsF " + std::to_string(rectCount);
    if (rectCount > 0)
        s += " " + zo_fmt(rects[0]);
    log.push_back(s);
    if (!(implemented & ImplRectsF))
        ZPaintEngine::drawRects(rects, rectCount);
}

void RecordingEngine::drawLines(const ZLine *lines, int lineCount)
{
    log.push_back("linesI " + std::to_string(lineCount));
    ZPaintEngine::drawLines(lines, lineCount);
}

void RecordingEngine::drawLines(const ZLineF *lines, int lineCount)
{
    log.push_back("linesF " + std::to_string(lineCount));
    if (!(implemented & ImplLinesF))
        ZPaintEngine::drawLines(lines, lineCount);
}

void RecordingEngine::drawEllipse(const ZRectF &r)
{
    log.push_back("ellipseF " + zo_fmt(r));
    if (!(implemented & ImplEllipseF))
        ZPaintEngine::drawEllipse(r);
}

void RecordingEngine::drawEllipse(const ZRect &r)
{
    log.push_back("ellipseI");
    ZPaintEngine::drawEllipse(r);
}

void RecordingEngine::drawPath(const ZPainterPath &path)
{
    log.push_back("path " + std::to_string(path.elementCount()));
    paths.push_back(path);
    if (!(implemented & ImplPath))
        ZPaintEngine::drawPath(path);
}

void RecordingEngine::drawPoints(const ZPointF *points, int pointCount)
{
    log.push_back("pointsF " + std::to_string(pointCount) + zo_points(points, zMin(pointCount, 4)));
    if (!(implemented & ImplPointsF))
        ZPaintEngine::drawPoints(points, pointCount);
}

void RecordingEngine::drawPoints(const ZPoint *points, int pointCount)
{
    log.push_back("pointsI " + std::to_string(pointCount));
    ZPaintEngine::drawPoints(points, pointCount);
}

void RecordingEngine::drawPolygon(const ZPointF *points, int pointCount, PolygonDrawMode mode)
{
    std::string s = "polygonF " + std::to_string(int(mode)) + " " + std::to_string(pointCount);
    if (pointCount <= 8)
        s += zo_points(points, pointCount);
    log.push_back(s);
    if (!(implemented & ImplPolygonF))
        ZPaintEngine::drawPolygon(points, pointCount, mode);
}

void RecordingEngine::drawPolygon(const ZPoint *points, int pointCount, PolygonDrawMode mode)
{
    std::string s = "polygonI " + std::to_string(int(mode)) + " " + std::to_string(pointCount);
    for (int i = 0; i < pointCount && i < 8; ++i)
        s += " " + std::to_string(points[i].x()) + "," + std::to_string(points[i].y());
    log.push_back(s);
    if (!(implemented & ImplPolygonI))
        ZPaintEngine::drawPolygon(points, pointCount, mode);
}

void RecordingEngine::drawPixmap(const ZRectF &r, const ZPixmap &pm, const ZRectF &sr)
{
    log.push_back("pixmap " + zo_fmt(r) + " " + std::to_string(pm.width()) + "x"
                  + std::to_string(pm.height()) + " " + zo_fmt(sr));
}

// ---- extended

RecordingEngineEx::RecordingEngineEx() = default;

bool RecordingEngineEx::begin(ZPaintDevice *)
{
    log.push_back("begin");
    return true;
}

bool RecordingEngineEx::end()
{
    log.push_back("end");
    return true;
}

void RecordingEngineEx::fill(const ZVectorPath &path, const ZBrush &brush)
{
    log.push_back("fill " + zo_fmt_hints(path.hints()) + " " + std::to_string(path.elementCount()) + " "
                  + zo_describe(path));
    fillBrushes.push_back(brush);
    fillPaths.push_back(path.isEmpty() ? ZPainterPath() : path.convertToPainterPath());
    fillTransforms.push_back(state() ? state()->deviceTransform : ZTransform());
}

void RecordingEngineEx::stroke(const ZVectorPath &path, const ZPen &pen)
{
    log.push_back("stroke " + zo_fmt_hints(path.hints()) + " " + std::to_string(path.elementCount())
                  + " " + zo_describe(path));
    strokePens.push_back(pen);
    if (strokeThroughBase)
        ZPaintEngineEx::stroke(path, pen);
}

void RecordingEngineEx::clip(const ZVectorPath &path, Zo::ClipOperation op)
{
    log.push_back("clip " + std::to_string(int(op)) + " " + zo_fmt_hints(path.hints()) + " "
                  + std::to_string(path.elementCount()) + (path.isEmpty() ? " null" : " ")
                  + (path.elementCount() <= 8 ? zo_describe(path) : std::string()));
}

void RecordingEngineEx::clip(const ZRect &rect, Zo::ClipOperation op)
{
    log.push_back("clipRect " + zo_fmt(ZRectF(rect)));
    ZPaintEngineEx::clip(rect, op);
}

void RecordingEngineEx::opacityChanged()
{
    log.push_back("opacityChanged " + zo_fmt(state()->opacity));
}

void RecordingEngineEx::transformChanged()
{
    const ZTransform &t = state()->deviceTransform;
    log.push_back("transformChanged " + zo_fmt(t.dx()) + "," + zo_fmt(t.dy()));
}

void RecordingEngineEx::drawPixmap(const ZRectF &r, const ZPixmap &pm, const ZRectF &sr)
{
    log.push_back("pixmap " + zo_fmt(r) + " " + std::to_string(pm.width()) + "x"
                  + std::to_string(pm.height()) + " " + zo_fmt(sr));
}

void RecordingEngineEx::drawImage(const ZRectF &r, const ZImage &im, const ZRectF &sr,
                                  Zo::ImageConversionFlags)
{
    log.push_back("image " + zo_fmt(r) + " " + std::to_string(im.width()) + "x"
                  + std::to_string(im.height()) + " " + zo_fmt(sr));
}

} // namespace ZoTest
