#ifndef ZPAINTENGINE_RASTER_P_H
#define ZPAINTENGINE_RASTER_P_H
// The software paint engine: draws into an image through the span pipeline.

#include "gui/painting/zbrush.h"
#include "gui/painting/zdrawhelper_p.h"
#include "gui/painting/zoutlinemapper_p.h"
#include "gui/painting/zpaintengineex_p.h"
#include "gui/painting/zpainter.h"
#include "gui/painting/zpainter_p.h"
#include "gui/painting/zpen.h"
#include "gui/painting/zrasterclip_p.h"
#include "gui/painting/zrasterfill_p.h"
#include "gui/painting/zrasterizer_p.h"
#include "gui/painting/zstroker_p.h"
#include "gui/painting/ztransform.h"
#include "corelib/tools/zpoint.h"

#include <memory>

// Span data that also knows the clip, so the clipping span function can reach it from the
// user-data pointer the span functions receive.
struct ZRasterSpanData : ZSpanData
{
    const ZClipData *clip = nullptr; // null: nothing beyond the rasterisers' clip box
};

class Z_GUI_EXPORT ZRasterPaintEngineState : public ZPainterState
{
public:
    enum Flag {
        FastPen = 0x1,     // solid cosmetic pen that the fast paths can draw
        Antialiased = 0x2,
        LegacyRounding = 0x4
    };

    ZRasterPaintEngineState();
    ZRasterPaintEngineState(const ZRasterPaintEngineState &s);
    ~ZRasterPaintEngineState() override;

    ZPen lastPen;
    ZBrush lastBrush;
    ZRasterSpanData penData;
    ZRasterSpanData brushData;
    ZClipData *clip = nullptr; // the clip in force: null when there is none or it is disabled
    std::shared_ptr<ZClipData> clipData; // shared by saved states until one of them changes it
    double txscale = 1.0;     // what a non-cosmetic pen width is multiplied by
    unsigned flags = 0;       // Flag bits
    int intOpacity = 256;     // opacity on the 0..256 scale
};

class ZRasterPaintEnginePrivate;

class Z_GUI_EXPORT ZRasterPaintEngine : public ZPaintEngineEx
{
    Z_DECLARE_PRIVATE(ZRasterPaintEngine)
public:
    explicit ZRasterPaintEngine(ZImage *device);
    ~ZRasterPaintEngine() override;

    bool begin(ZPaintDevice *device) override;
    bool end() override;
    Type type() const override { return Raster; }

    ZPainterState *createState(ZPainterState *orig) const override;
    void setState(ZPainterState *s) override;
    ZRasterPaintEngineState *state() { return static_cast<ZRasterPaintEngineState *>(ZPaintEngineEx::state()); }
    const ZRasterPaintEngineState *state() const
    {
        return static_cast<const ZRasterPaintEngineState *>(ZPaintEngineEx::state());
    }

    void penChanged() override;
    void brushChanged() override;
    void brushOriginChanged() override;
    void opacityChanged() override;
    void compositionModeChanged() override;
    void renderHintsChanged() override;
    void transformChanged() override;
    void clipEnabledChanged() override;

    void fill(const ZVectorPath &path, const ZBrush &brush) override;
    void stroke(const ZVectorPath &path, const ZPen &pen) override;
    void clip(const ZVectorPath &path, Zo::ClipOperation op) override;
    void clip(const ZRect &rect, Zo::ClipOperation op) override;
    void clip(const ZRegion &region, Zo::ClipOperation op) override;
    using ZPaintEngineEx::clip;

    void fillRect(const ZRectF &rect, const ZBrush &brush) override;
    void fillRect(const ZRectF &rect, const ZColor &color) override;
    void drawRects(const ZRect *rects, int rectCount) override;
    void drawRects(const ZRectF *rects, int rectCount) override;
    void drawPoints(const ZPointF *points, int pointCount) override;
    void drawPoints(const ZPoint *points, int pointCount) override;
    void drawPolygon(const ZPointF *points, int pointCount, PolygonDrawMode mode) override;
    void drawPolygon(const ZPoint *points, int pointCount, PolygonDrawMode mode) override;
    void drawEllipse(const ZRectF &rect) override;
    using ZPaintEngineEx::drawEllipse;

    void drawPixmap(const ZRectF &r, const ZPixmap &pm, const ZRectF &sr) override;
    using ZPaintEngineEx::drawPixmap;
    void drawImage(const ZRectF &r, const ZImage &image, const ZRectF &sr,
                   Zo::ImageConversionFlags flags = Zo::AutoColor) override;
    void drawImage(const ZPointF &pos, const ZImage &image) override;
    void drawTiledPixmap(const ZRectF &r, const ZPixmap &pixmap, const ZPointF &s) override;
    // Text needs fonts; until they exist a run draws nothing.
    void drawTextItem(const ZPointF &p, const ZTextItem &textItem) override;
    void drawStaticTextItem(ZStaticTextItem *item) override;

    void fillPath(const ZPainterPath &path, ZSpanData *fillData);
    void fillPolygon(const ZPointF *points, int pointCount, PolygonDrawMode mode);
    // False when the pen or transform needs the generic stroker.
    bool strokeIntoMapper(const ZVectorPath &path, const ZPen &pen);

    // Tests read the fast-path counters and tune the filler through this.
    ZRasterPaintEnginePrivate *privateForTest() { return d_func(); }

protected:
    ZRasterPaintEngine(ZRasterPaintEnginePrivate &dd, ZImage *device);
};

class Z_GUI_EXPORT ZRasterPaintEnginePrivate : public ZPaintEngineExPrivate
{
    Z_DECLARE_PUBLIC(ZRasterPaintEngine)
public:
    ZRasterPaintEnginePrivate();
    ~ZRasterPaintEnginePrivate() override;

    // The state's clip when it has one that is enabled, else the device rectangle clip.
    const ZClipData *clip() const;

    // Rasterises an outline into spans of data, anti-aliased or not as the state says.
    void rasterize(ZO_FT_Outline *outline, ZSpanData *data);
    void updateSpanData(ZRasterSpanData *data, const ZBrush &brush, const ZTransform &brushMatrix);
    void updateClipOfSpans();
    void setSpanClip(ZRasterSpanData *data) const;
    void setClip(std::shared_ptr<ZClipData> clip);
    bool canUseImageFastPath(const ZImage &image) const;

    // Test hooks: counts of image fast paths taken, by kind.
    struct FastPathCounts {
        int blend = 0;
        int scale = 0;
        int transform = 0;
        int rotate = 0;
        int general = 0;
    } imageCalls;

    ZImage *device = nullptr;
    ZRasterBuffer rasterBuffer;
    std::unique_ptr<ZClipData> baseClip;
    ZRect deviceRect;
    ZOutlineMapper outlineMapper;
    ZOutlineFiller filler;
    ZRasterizer rasterizer;
    // Solid wide pens are outlined straight into the mapper, without an intermediate path.
    ZStroker wideStroker;
    ZPen wideStrokerPen;
    bool wideStrokerReady = false;
    ZRasterSpanData solidFillData; // reused by fillRect with a colour
    std::unique_ptr<ZRasterPaintEngineState> ownState; // when no painter supplies one
};

#endif // ZPAINTENGINE_RASTER_P_H
