#ifndef ZPAINTENGINEEX_P_H
#define ZPAINTENGINEEX_P_H

// The engine interface of the modern engines: they share the painter's whole state, hear about
// each kind of change through its own call, and get all geometry as vector paths through fill,
// stroke, clip and draw.

#include "corelib/tools/zrect.h"
#include "gui/painting/zpaintengine_p.h"
#include "gui/painting/zpainter_p.h"
#include "gui/painting/zstroker_p.h"
#include "gui/painting/zvectorpath_p.h"

class ZFontEngine;
class ZPaintEngineExPrivate;
class ZStaticTextItem;

// Collects the strokers' output; its arrays only grow.
struct ZStrokeHandler
{
    explicit ZStrokeHandler(int reserve) : pts(reserve), types(reserve) {}
    ZDataBuffer<double> pts;
    ZDataBuffer<ZPainterPath::ElementType> types;
};

class Z_GUI_EXPORT ZPaintEngineEx : public ZPaintEngine
{
    Z_DECLARE_PRIVATE(ZPaintEngineEx)
public:
    enum Flags {
        DoNotEmulate = 0x01, // never put behind the emulation engine
        IsEmulationEngine = 0x02
    };

    ZPaintEngineEx();

    virtual ZPainterState *createState(ZPainterState *orig) const;

    virtual void draw(const ZVectorPath &path);
    virtual void fill(const ZVectorPath &path, const ZBrush &brush) = 0;
    virtual void stroke(const ZVectorPath &path, const ZPen &pen);

    virtual void clip(const ZVectorPath &path, Zo::ClipOperation op) = 0;
    virtual void clip(const ZRect &rect, Zo::ClipOperation op);
    virtual void clip(const ZRegion &region, Zo::ClipOperation op);
    virtual void clip(const ZPainterPath &path, Zo::ClipOperation op);

    virtual void clipEnabledChanged() = 0;
    virtual void penChanged() = 0;
    virtual void brushChanged() = 0;
    virtual void brushOriginChanged() = 0;
    virtual void opacityChanged() = 0;
    virtual void compositionModeChanged() = 0;
    virtual void renderHintsChanged() = 0;
    virtual void transformChanged() = 0;

    virtual void fillRect(const ZRectF &rect, const ZBrush &brush);
    virtual void fillRect(const ZRectF &rect, const ZColor &color);

    virtual void drawRoundedRect(const ZRectF &rect, double xrad, double yrad, Zo::SizeMode mode);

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

    void drawPixmap(const ZRectF &r, const ZPixmap &pm, const ZRectF &sr) override = 0;
    virtual void drawPixmap(const ZPointF &pos, const ZPixmap &pm);

    void drawImage(const ZRectF &r, const ZImage &pm, const ZRectF &sr,
                   Zo::ImageConversionFlags flags = Zo::AutoColor) override = 0;
    virtual void drawImage(const ZPointF &pos, const ZImage &image);

    void drawTiledPixmap(const ZRectF &r, const ZPixmap &pixmap, const ZPointF &s) override;

    virtual void drawPixmapFragments(const ZPainter::PixmapFragment *fragments, int fragmentCount,
                                     const ZPixmap &pixmap, ZPainter::PixmapFragmentHints hints);

    // Static text needs fonts; until they exist an item draws nothing.
    virtual void drawStaticTextItem(ZStaticTextItem *item);

    virtual void setState(ZPainterState *s);
    ZPainterState *state() { return static_cast<ZPainterState *>(ZPaintEngine::state); }
    const ZPainterState *state() const { return static_cast<const ZPainterState *>(ZPaintEngine::state); }

    virtual void sync() {}

    virtual void beginNativePainting() {}
    virtual void endNativePainting() {}

    virtual uint flags() const { return 0; }

    // Projective transforms need glyph positions mapped before drawing.
    virtual bool requiresPretransformedGlyphPositions(ZFontEngine *fontEngine, const ZTransform &m) const;

    void updateState(const ZPaintEngineState &) override {}

protected:
    explicit ZPaintEngineEx(ZPaintEngineExPrivate &data);
};

class Z_GUI_EXPORT ZPaintEngineExPrivate : public ZPaintEnginePrivate
{
    Z_DECLARE_PUBLIC(ZPaintEngineEx)
public:
    ZPaintEngineExPrivate();
    ~ZPaintEngineExPrivate() override;

    void replayClipOperations();
    bool hasClipOperations() const;

    ZStroker stroker;
    ZDashStroker dasher;
    ZStrokeHandler *strokeHandler = nullptr;
    ZStrokerOps *activeStroker = nullptr;
    ZPen strokerPen;
    ZRect exDeviceRect; // device bounds in pixels, kept by the engine; dashing is cut to it
};

#endif // ZPAINTENGINEEX_P_H
