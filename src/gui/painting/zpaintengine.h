#ifndef ZPAINTENGINE_H
#define ZPAINTENGINE_H

#include "corelib/global/zflags.h"
#include "gui/image/zimage.h"
#include "gui/kernel/zguiglobal.h"
#include "gui/painting/zpainter.h"

#include <memory>

class ZBrush;
class ZLine;
class ZLineF;
class ZMatrix;
class ZPaintDevice;
class ZPaintEnginePrivate;
class ZPainterPath;
class ZPainterState;
class ZPen;
class ZPixmap;
class ZPoint;
class ZPointF;
class ZRect;
class ZRectF;
class ZRegion;
class ZTransform;

// A run of shaped text as engines receive it. Fonts and text layout are not there yet, so no
// run can be made and engines draw nothing for one.
class Z_GUI_EXPORT ZTextItem
{
protected:
    ZTextItem() = default;
};

// What engines see of the painter's state; every accessor but state() reads the ZPainterState
// this record is the base of.
class Z_GUI_EXPORT ZPaintEngineState
{
public:
    uint state() const { return dirtyFlags; }

    ZPen pen() const;
    ZBrush brush() const;
    ZPointF brushOrigin() const;
    ZBrush backgroundBrush() const;
    Zo::BGMode backgroundMode() const;
    // The combined device transform, not the world transform.
    ZTransform transform() const;
    ZMatrix matrix() const;
    Zo::ClipOperation clipOperation() const;
    ZRegion clipRegion() const;
    ZPainterPath clipPath() const;
    bool isClipEnabled() const;
    ZPainter::RenderHints renderHints() const;
    ZPainter::CompositionMode compositionMode() const;
    double opacity() const;
    ZPainter *painter() const;

    bool brushNeedsResolving() const;
    bool penNeedsResolving() const;

protected:
    friend class ZPaintEngine;
    friend class ZPainter;
    friend class ZPainterPrivate;

    uint dirtyFlags = 0;
};

// Whether a brush's gradient is laid out over the drawn shape's bounding box.
Z_GUI_EXPORT bool zo_brush_needs_object_bounding_resolve(const ZBrush &brush);

// Turns the painter's calls into pixels or commands for a device. Primitives an engine leaves
// out fall back to ones it has: rectangles and lines to polygons or paths, integers to
// floating point, points to small rectangles or ellipses, images to pixmaps.
class Z_GUI_EXPORT ZPaintEngine
{
public:
    enum PaintEngineFeature : uint {
        PrimitiveTransform = 0x00000001,
        PatternTransform = 0x00000002,
        PixmapTransform = 0x00000004,
        PatternBrush = 0x00000008,
        LinearGradientFill = 0x00000010,
        RadialGradientFill = 0x00000020,
        ConicalGradientFill = 0x00000040,
        AlphaBlend = 0x00000080,
        PorterDuff = 0x00000100,
        PainterPaths = 0x00000200,
        BrushStroke = 0x00000800,
        ConstantOpacity = 0x00001000,
        MaskedBrush = 0x00002000,
        PerspectiveTransform = 0x00004000,
        BlendModes = 0x00008000,
        ObjectBoundingModeGradients = 0x00010000,
        RasterOpModes = 0x00020000,
        AllFeatures = 0xffffffff
    };
    Z_DECLARE_FLAGS(PaintEngineFeatures, PaintEngineFeature)

    enum DirtyFlag {
        DirtyPen = 0x0001,
        DirtyBrush = 0x0002,
        DirtyBrushOrigin = 0x0004,
        DirtyFont = 0x0008,
        DirtyBackground = 0x0010,
        DirtyBackgroundMode = 0x0020,
        DirtyTransform = 0x0040,
        DirtyClipRegion = 0x0080,
        DirtyClipPath = 0x0100,
        DirtyHints = 0x0200,
        DirtyCompositionMode = 0x0400,
        DirtyClipEnabled = 0x0800,
        DirtyOpacity = 0x1000,
        AllDirty = 0xffff
    };
    Z_DECLARE_FLAGS(DirtyFlags, DirtyFlag)

    enum PolygonDrawMode { OddEvenMode, WindingMode, ConvexMode, PolylineMode };

    enum Type {
        Picture = 8,
        Raster = 10,
        Pdf = 12,
        OpenGL2 = 14,
        PaintBuffer = 15,
        Blitter = 16,
        // From here on: engines outside the framework's own list, the static text's recorder first.
        User = 50,
        MaxUser = 100
    };

    explicit ZPaintEngine(PaintEngineFeatures features = PaintEngineFeatures());
    virtual ~ZPaintEngine();

    bool isActive() const { return active; }
    void setActive(bool newState) { active = newState; }

    virtual bool begin(ZPaintDevice *pdev) = 0;
    virtual bool end() = 0;

    virtual void updateState(const ZPaintEngineState &state) = 0;

    virtual void drawRects(const ZRect *rects, int rectCount);
    virtual void drawRects(const ZRectF *rects, int rectCount);

    virtual void drawLines(const ZLine *lines, int lineCount);
    virtual void drawLines(const ZLineF *lines, int lineCount);

    virtual void drawEllipse(const ZRectF &r);
    virtual void drawEllipse(const ZRect &r);

    virtual void drawPath(const ZPainterPath &path);

    virtual void drawPoints(const ZPointF *points, int pointCount);
    virtual void drawPoints(const ZPoint *points, int pointCount);

    virtual void drawPolygon(const ZPointF *points, int pointCount, PolygonDrawMode mode);
    virtual void drawPolygon(const ZPoint *points, int pointCount, PolygonDrawMode mode);

    virtual void drawPixmap(const ZRectF &r, const ZPixmap &pm, const ZRectF &sr) = 0;
    virtual void drawTextItem(const ZPointF &p, const ZTextItem &textItem);
    virtual void drawTiledPixmap(const ZRectF &r, const ZPixmap &pixmap, const ZPointF &s);
    virtual void drawImage(const ZRectF &r, const ZImage &pm, const ZRectF &sr,
                           Zo::ImageConversionFlags flags = Zo::AutoColor);

    void setPaintDevice(ZPaintDevice *device);
    ZPaintDevice *paintDevice() const;

    void setSystemClip(const ZRegion &baseClip);
    ZRegion systemClip() const;

    void setSystemRect(const ZRect &rect);
    ZRect systemRect() const;

    virtual ZPoint coordinateOffset() const;

    virtual Type type() const = 0;

    // Turns a negative width or height into a positive one over the same pixels.
    inline void fix_neg_rect(int *x, int *y, int *w, int *h);

    inline bool testDirty(DirtyFlags df);
    inline void setDirty(DirtyFlags df);
    inline void clearDirty(DirtyFlags df);

    bool hasFeature(PaintEngineFeatures feature) const { return (gccaps & feature) != 0; }

    ZPainter *painter() const;

    void syncState();
    inline bool isExtended() const { return extended; }

    bool autoDestruct() const { return selfDestruct; }
    void setAutoDestruct(bool autoDestr) { selfDestruct = autoDestr; }

protected:
    ZPaintEngine(ZPaintEnginePrivate &data, PaintEngineFeatures devcaps = PaintEngineFeatures());

    ZPaintEngineState *state;
    PaintEngineFeatures gccaps;

    uint active : 1;
    uint selfDestruct : 1;
    uint extended : 1;

    std::unique_ptr<ZPaintEnginePrivate> d_ptr;

private:
    Z_DISABLE_COPY(ZPaintEngine)
    Z_DECLARE_PRIVATE(ZPaintEngine)

    friend class ZPainter;
    friend class ZPainterPrivate;
    friend class ZPaintEngineEx;
    friend class ZEmulationPaintEngine;
};

Z_DECLARE_OPERATORS_FOR_FLAGS(ZPaintEngine::PaintEngineFeatures)
Z_DECLARE_OPERATORS_FOR_FLAGS(ZPaintEngine::DirtyFlags)

inline void ZPaintEngine::fix_neg_rect(int *x, int *y, int *w, int *h)
{
    if (*w < 0) {
        *w = -*w;
        *x -= *w - 1;
    }
    if (*h < 0) {
        *h = -*h;
        *y -= *h - 1;
    }
}

inline void ZPaintEngine::setDirty(DirtyFlags df)
{
    Z_ASSERT(state);
    state->dirtyFlags |= uint(df);
}

inline bool ZPaintEngine::testDirty(DirtyFlags df)
{
    Z_ASSERT(state);
    return (state->dirtyFlags & uint(df)) != 0;
}

inline void ZPaintEngine::clearDirty(DirtyFlags df)
{
    Z_ASSERT(state);
    state->dirtyFlags &= ~uint(df);
}

#endif // ZPAINTENGINE_H
