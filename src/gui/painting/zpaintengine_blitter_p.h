#ifndef ZPAINTENGINE_BLITTER_P_H
#define ZPAINTENGINE_BLITTER_P_H
// Paints on blitter surfaces: the hardware where its result equals the raster engine's,
// the raster engine on the locked surface otherwise.

#include "gui/painting/zpaintengine_raster_p.h"

class ZBlittablePlatformPixmap;
class ZBlitterPaintEnginePrivate;

class Z_GUI_EXPORT ZBlitterPaintEngine : public ZRasterPaintEngine
{
    Z_DECLARE_PRIVATE(ZBlitterPaintEngine)
public:
    explicit ZBlitterPaintEngine(ZBlittablePlatformPixmap *pixmap);
    ~ZBlitterPaintEngine() override;

    Type type() const override { return Blitter; }

    bool begin(ZPaintDevice *pdev) override;
    bool end() override;

    void drawRects(const ZRectF *rects, int rectCount) override;
    void drawRects(const ZRect *rects, int rectCount) override;
    void drawEllipse(const ZRectF &rect) override;
    using ZRasterPaintEngine::drawEllipse;
    void drawPoints(const ZPoint *points, int pointCount) override;
    void drawPoints(const ZPointF *points, int pointCount) override;
    void drawPolygon(const ZPoint *points, int pointCount, PolygonDrawMode mode) override;
    void drawPolygon(const ZPointF *points, int pointCount, PolygonDrawMode mode) override;
    void drawPixmap(const ZRectF &r, const ZPixmap &pm, const ZRectF &sr) override;
    void drawTextItem(const ZPointF &p, const ZTextItem &textItem) override;
    void drawTiledPixmap(const ZRectF &r, const ZPixmap &pixmap, const ZPointF &s) override;
    void drawImage(const ZRectF &r, const ZImage &image, const ZRectF &sr,
                   Zo::ImageConversionFlags flags = Zo::AutoColor) override;
    void fill(const ZVectorPath &path, const ZBrush &brush) override;
    void stroke(const ZVectorPath &path, const ZPen &pen) override;
    void clipEnabledChanged() override;
    void penChanged() override;
    void brushChanged() override;
    void opacityChanged() override;
    void compositionModeChanged() override;
    void renderHintsChanged() override;
    void transformChanged() override;
    void fillRect(const ZRectF &rect, const ZColor &color) override;
    void fillRect(const ZRectF &rect, const ZBrush &brush) override;
    void drawPixmap(const ZPointF &p, const ZPixmap &pm) override;
    void drawImage(const ZPointF &p, const ZImage &img) override;
    void drawStaticTextItem(ZStaticTextItem *item) override;
    void setState(ZPainterState *s) override;

    void fillPath(const ZPainterPath &path, ZSpanData *fillData);
    void fillPolygon(const ZPointF *points, int pointCount, PolygonDrawMode mode);

    // The summary of the painter state that the hardware checks read; for the tests.
    unsigned int stateBits() const;
};

#endif // ZPAINTENGINE_BLITTER_P_H
