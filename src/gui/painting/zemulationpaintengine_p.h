#ifndef ZEMULATIONPAINTENGINE_P_H
#define ZEMULATIONPAINTENGINE_P_H

// Sits in front of an extended engine and does for it what it may not do itself: the opaque
// background mode, and gradients laid out over the device or over the drawn shape (turned into
// plain logical gradients by a brush transform). Everything else goes straight through.

#include "gui/painting/zpaintengineex_p.h"

class Z_GUI_EXPORT ZEmulationPaintEngine : public ZPaintEngineEx
{
public:
    // The real engine is not owned; both share the painter state.
    explicit ZEmulationPaintEngine(ZPaintEngineEx *engine);

    using ZPaintEngineEx::clip;
    using ZPaintEngineEx::drawImage;
    using ZPaintEngineEx::drawPixmap;

    bool begin(ZPaintDevice *) override;
    bool end() override;

    Type type() const override;
    ZPainterState *createState(ZPainterState *orig) const override;

    void fill(const ZVectorPath &path, const ZBrush &brush) override;
    void stroke(const ZVectorPath &path, const ZPen &pen) override;
    void clip(const ZVectorPath &path, Zo::ClipOperation op) override;

    void drawPixmap(const ZRectF &r, const ZPixmap &pm, const ZRectF &sr) override;
    void drawTextItem(const ZPointF &p, const ZTextItem &textItem) override;
    void drawStaticTextItem(ZStaticTextItem *item) override;
    void drawTiledPixmap(const ZRectF &r, const ZPixmap &pixmap, const ZPointF &s) override;
    void drawImage(const ZRectF &r, const ZImage &pm, const ZRectF &sr,
                   Zo::ImageConversionFlags flags) override;

    void clipEnabledChanged() override;
    void penChanged() override;
    void brushChanged() override;
    void brushOriginChanged() override;
    void opacityChanged() override;
    void compositionModeChanged() override;
    void renderHintsChanged() override;
    void transformChanged() override;

    void setState(ZPainterState *s) override;

    void beginNativePainting() override;
    void endNativePainting() override;

    uint flags() const override { return DoNotEmulate | IsEmulationEngine; }

    ZPaintEngineEx *realEngine() const { return real_engine; }

private:
    void fillBGRect(const ZRectF &r);

    ZPaintEngineEx *real_engine;
};

#endif // ZEMULATIONPAINTENGINE_P_H
