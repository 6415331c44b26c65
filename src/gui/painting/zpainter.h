#ifndef ZPAINTER_H
#define ZPAINTER_H

#include "corelib/global/zflags.h"
#include "corelib/global/zonamespace.h"
#include "corelib/kernel/zobjectdefs.h"
#include "corelib/tools/zline.h"
#include "corelib/tools/zpoint.h"
#include "corelib/tools/zrect.h"
#include "corelib/tools/zvector.h"
#include "gui/image/zimage.h"
#include "gui/kernel/zguiglobal.h"
#include "gui/painting/zbrush.h"
#include "gui/painting/zpen.h"

class ZMatrix;
class ZPaintDevice;
class ZPaintEngine;
class ZPainterPath;
class ZPainterPrivate;
class ZPixmap;
class ZPolygon;
class ZPolygonF;
class ZRegion;
class ZTransform;

// Draws on a paint device through the engine the device hands out, keeping a stack of states.
class Z_GUI_EXPORT ZPainter
{
    Z_GADGET
    Z_FLAGS(RenderHint)
    Z_FLAGS(RenderHints)

public:
    enum RenderHint {
        Antialiasing = 0x01,
        TextAntialiasing = 0x02,
        SmoothPixmapTransform = 0x04,
        HighQualityAntialiasing = 0x08,
        NonCosmeticDefaultPen = 0x10,
        Zo4CompatiblePainting = 0x20
    };
    Z_DECLARE_FLAGS(RenderHints, RenderHint)

    // The span functions are indexed by these values.
    enum CompositionMode {
        CompositionMode_SourceOver,
        CompositionMode_DestinationOver,
        CompositionMode_Clear,
        CompositionMode_Source,
        CompositionMode_Destination,
        CompositionMode_SourceIn,
        CompositionMode_DestinationIn,
        CompositionMode_SourceOut,
        CompositionMode_DestinationOut,
        CompositionMode_SourceAtop,
        CompositionMode_DestinationAtop,
        CompositionMode_Xor,

        CompositionMode_Plus,
        CompositionMode_Multiply,
        CompositionMode_Screen,
        CompositionMode_Overlay,
        CompositionMode_Darken,
        CompositionMode_Lighten,
        CompositionMode_ColorDodge,
        CompositionMode_ColorBurn,
        CompositionMode_HardLight,
        CompositionMode_SoftLight,
        CompositionMode_Difference,
        CompositionMode_Exclusion,

        RasterOp_SourceOrDestination,
        RasterOp_SourceAndDestination,
        RasterOp_SourceXorDestination,
        RasterOp_NotSourceAndNotDestination,
        RasterOp_NotSourceOrNotDestination,
        RasterOp_NotSourceXorDestination,
        RasterOp_NotSource,
        RasterOp_NotSourceAndDestination,
        RasterOp_SourceAndNotDestination,
        RasterOp_NotSourceOrDestination,
        RasterOp_SourceOrNotDestination,
        RasterOp_ClearDestination,
        RasterOp_SetDestination,
        RasterOp_NotDestination
    };

    enum PixmapFragmentHint { OpaqueHint = 0x01 };
    Z_DECLARE_FLAGS(PixmapFragmentHints, PixmapFragmentHint)

    // One piece of a pixmap placed by its centre; handed to engines as it stands.
    class PixmapFragment
    {
    public:
        double x;
        double y;
        double sourceLeft;
        double sourceTop;
        double width;
        double height;
        double scaleX;
        double scaleY;
        double rotation;
        double opacity;
        static PixmapFragment create(const ZPointF &pos, const ZRectF &sourceRect, double scaleX = 1,
                                     double scaleY = 1, double rotation = 0, double opacity = 1);
    };

    ZPainter();
    explicit ZPainter(ZPaintDevice *device);
    ~ZPainter();

    ZPaintDevice *device() const;

    bool begin(ZPaintDevice *device);
    bool end();
    bool isActive() const;

    void initFrom(const ZPaintDevice *device);

    void setCompositionMode(CompositionMode mode);
    CompositionMode compositionMode() const;

    // Fonts, font metrics and text drawing arrive with the font classes.

    void setPen(const ZColor &color);
    void setPen(const ZPen &pen);
    void setPen(Zo::PenStyle style);
    const ZPen &pen() const;

    void setBrush(const ZBrush &brush);
    void setBrush(Zo::BrushStyle style);
    const ZBrush &brush() const;

    void setBackgroundMode(Zo::BGMode mode);
    Zo::BGMode backgroundMode() const;

    ZPoint brushOrigin() const;
    void setBrushOrigin(int x, int y);
    void setBrushOrigin(const ZPoint &origin);
    void setBrushOrigin(const ZPointF &origin);

    void setBackground(const ZBrush &brush);
    const ZBrush &background() const;

    double opacity() const;
    void setOpacity(double opacity);

    ZRegion clipRegion() const;
    ZPainterPath clipPath() const;

    void setClipRect(const ZRectF &rect, Zo::ClipOperation op = Zo::ReplaceClip);
    void setClipRect(const ZRect &rect, Zo::ClipOperation op = Zo::ReplaceClip);
    void setClipRect(int x, int y, int w, int h, Zo::ClipOperation op = Zo::ReplaceClip);
    void setClipRegion(const ZRegion &region, Zo::ClipOperation op = Zo::ReplaceClip);
    void setClipPath(const ZPainterPath &path, Zo::ClipOperation op = Zo::ReplaceClip);
    void setClipping(bool enable);
    bool hasClipping() const;
    ZRectF clipBoundingRect() const;

    void save();
    void restore();

    // The affine-only forms of the transform operations.
    void setMatrix(const ZMatrix &matrix, bool combine = false);
    const ZMatrix &matrix() const;
    const ZMatrix &deviceMatrix() const;
    void resetMatrix();
    void setWorldMatrix(const ZMatrix &matrix, bool combine = false);
    const ZMatrix &worldMatrix() const;
    ZMatrix combinedMatrix() const;
    void setMatrixEnabled(bool enabled);
    bool matrixEnabled() const;

    void setTransform(const ZTransform &transform, bool combine = false);
    const ZTransform &transform() const;
    const ZTransform &deviceTransform() const;
    void resetTransform();

    void setWorldTransform(const ZTransform &matrix, bool combine = false);
    const ZTransform &worldTransform() const;

    ZTransform combinedTransform() const;

    void setWorldMatrixEnabled(bool enabled);
    bool worldMatrixEnabled() const;

    void scale(double sx, double sy);
    void shear(double sh, double sv);
    void rotate(double a);

    void translate(const ZPointF &offset);
    void translate(const ZPoint &offset);
    void translate(double dx, double dy);

    ZRect window() const;
    void setWindow(const ZRect &window);
    void setWindow(int x, int y, int w, int h);

    ZRect viewport() const;
    void setViewport(const ZRect &viewport);
    void setViewport(int x, int y, int w, int h);

    void setViewTransformEnabled(bool enable);
    bool viewTransformEnabled() const;

    void strokePath(const ZPainterPath &path, const ZPen &pen);
    void fillPath(const ZPainterPath &path, const ZBrush &brush);
    void drawPath(const ZPainterPath &path);

    void drawPoint(const ZPointF &pt);
    void drawPoint(const ZPoint &p);
    void drawPoint(int x, int y);

    void drawPoints(const ZPointF *points, int pointCount);
    void drawPoints(const ZPolygonF &points);
    void drawPoints(const ZPoint *points, int pointCount);
    void drawPoints(const ZPolygon &points);

    void drawLine(const ZLineF &line);
    void drawLine(const ZLine &line);
    void drawLine(int x1, int y1, int x2, int y2);
    void drawLine(const ZPoint &p1, const ZPoint &p2);
    void drawLine(const ZPointF &p1, const ZPointF &p2);

    void drawLines(const ZLineF *lines, int lineCount);
    void drawLines(const ZVector<ZLineF> &lines);
    void drawLines(const ZPointF *pointPairs, int lineCount);
    void drawLines(const ZVector<ZPointF> &pointPairs);
    void drawLines(const ZLine *lines, int lineCount);
    void drawLines(const ZVector<ZLine> &lines);
    void drawLines(const ZPoint *pointPairs, int lineCount);
    void drawLines(const ZVector<ZPoint> &pointPairs);

    void drawRect(const ZRectF &rect);
    void drawRect(int x1, int y1, int w, int h);
    void drawRect(const ZRect &rect);

    void drawRects(const ZRectF *rects, int rectCount);
    void drawRects(const ZVector<ZRectF> &rectangles);
    void drawRects(const ZRect *rects, int rectCount);
    void drawRects(const ZVector<ZRect> &rectangles);

    void drawEllipse(const ZRectF &r);
    void drawEllipse(const ZRect &r);
    void drawEllipse(int x, int y, int w, int h);
    void drawEllipse(const ZPointF &center, double rx, double ry);
    void drawEllipse(const ZPoint &center, int rx, int ry);

    void drawPolyline(const ZPointF *points, int pointCount);
    void drawPolyline(const ZPolygonF &polyline);
    void drawPolyline(const ZPoint *points, int pointCount);
    void drawPolyline(const ZPolygon &polygon);

    void drawPolygon(const ZPointF *points, int pointCount, Zo::FillRule fillRule = Zo::OddEvenFill);
    void drawPolygon(const ZPolygonF &polygon, Zo::FillRule fillRule = Zo::OddEvenFill);
    void drawPolygon(const ZPoint *points, int pointCount, Zo::FillRule fillRule = Zo::OddEvenFill);
    void drawPolygon(const ZPolygon &polygon, Zo::FillRule fillRule = Zo::OddEvenFill);

    void drawConvexPolygon(const ZPointF *points, int pointCount);
    void drawConvexPolygon(const ZPolygonF &polygon);
    void drawConvexPolygon(const ZPoint *points, int pointCount);
    void drawConvexPolygon(const ZPolygon &polygon);

    // Angles are in sixteenths of a degree.
    void drawArc(const ZRectF &rect, int a, int alen);
    void drawArc(const ZRect &, int a, int alen);
    void drawArc(int x, int y, int w, int h, int a, int alen);

    void drawPie(const ZRectF &rect, int a, int alen);
    void drawPie(int x, int y, int w, int h, int a, int alen);
    void drawPie(const ZRect &, int a, int alen);

    void drawChord(const ZRectF &rect, int a, int alen);
    void drawChord(int x, int y, int w, int h, int a, int alen);
    void drawChord(const ZRect &, int a, int alen);

    void drawRoundedRect(const ZRectF &rect, double xRadius, double yRadius,
                         Zo::SizeMode mode = Zo::AbsoluteSize);
    void drawRoundedRect(int x, int y, int w, int h, double xRadius, double yRadius,
                         Zo::SizeMode mode = Zo::AbsoluteSize);
    void drawRoundedRect(const ZRect &rect, double xRadius, double yRadius,
                         Zo::SizeMode mode = Zo::AbsoluteSize);

    void drawRoundRect(const ZRectF &r, int xround = 25, int yround = 25);
    void drawRoundRect(int x, int y, int w, int h, int xround = 25, int yround = 25);
    void drawRoundRect(const ZRect &r, int xround = 25, int yround = 25);

    void drawTiledPixmap(const ZRectF &rect, const ZPixmap &pm, const ZPointF &offset = ZPointF());
    void drawTiledPixmap(int x, int y, int w, int h, const ZPixmap &pm, int sx = 0, int sy = 0);
    void drawTiledPixmap(const ZRect &rect, const ZPixmap &pm, const ZPoint &offset = ZPoint());

    // Pictures are drawn once recorded pictures exist.

    void drawPixmap(const ZRectF &targetRect, const ZPixmap &pixmap, const ZRectF &sourceRect);
    void drawPixmap(const ZRect &targetRect, const ZPixmap &pixmap, const ZRect &sourceRect);
    void drawPixmap(int x, int y, int w, int h, const ZPixmap &pm, int sx, int sy, int sw, int sh);
    void drawPixmap(int x, int y, const ZPixmap &pm, int sx, int sy, int sw, int sh);
    void drawPixmap(const ZPointF &p, const ZPixmap &pm, const ZRectF &sr);
    void drawPixmap(const ZPoint &p, const ZPixmap &pm, const ZRect &sr);
    void drawPixmap(const ZPointF &p, const ZPixmap &pm);
    void drawPixmap(const ZPoint &p, const ZPixmap &pm);
    void drawPixmap(int x, int y, const ZPixmap &pm);
    void drawPixmap(const ZRect &r, const ZPixmap &pm);
    void drawPixmap(int x, int y, int w, int h, const ZPixmap &pm);

    void drawPixmapFragments(const PixmapFragment *fragments, int fragmentCount, const ZPixmap &pixmap,
                             PixmapFragmentHints hints = PixmapFragmentHints());

    void drawImage(const ZRectF &targetRect, const ZImage &image, const ZRectF &sourceRect,
                   Zo::ImageConversionFlags flags = Zo::AutoColor);
    void drawImage(const ZRect &targetRect, const ZImage &image, const ZRect &sourceRect,
                   Zo::ImageConversionFlags flags = Zo::AutoColor);
    void drawImage(const ZPointF &p, const ZImage &image, const ZRectF &sr,
                   Zo::ImageConversionFlags flags = Zo::AutoColor);
    void drawImage(const ZPoint &p, const ZImage &image, const ZRect &sr,
                   Zo::ImageConversionFlags flags = Zo::AutoColor);
    void drawImage(const ZRectF &r, const ZImage &image);
    void drawImage(const ZRect &r, const ZImage &image);
    void drawImage(const ZPointF &p, const ZImage &image);
    void drawImage(const ZPoint &p, const ZImage &image);
    void drawImage(int x, int y, const ZImage &image, int sx = 0, int sy = 0, int sw = -1, int sh = -1,
                   Zo::ImageConversionFlags flags = Zo::AutoColor);

    void setLayoutDirection(Zo::LayoutDirection direction);
    Zo::LayoutDirection layoutDirection() const;

    void fillRect(const ZRectF &, const ZBrush &);
    void fillRect(int x, int y, int w, int h, const ZBrush &);
    void fillRect(const ZRect &, const ZBrush &);

    void fillRect(const ZRectF &, const ZColor &color);
    void fillRect(int x, int y, int w, int h, const ZColor &color);
    void fillRect(const ZRect &, const ZColor &color);

    void fillRect(int x, int y, int w, int h, Zo::GlobalColor c);
    void fillRect(const ZRect &r, Zo::GlobalColor c);
    void fillRect(const ZRectF &r, Zo::GlobalColor c);

    void fillRect(int x, int y, int w, int h, Zo::BrushStyle style);
    void fillRect(const ZRect &r, Zo::BrushStyle style);
    void fillRect(const ZRectF &r, Zo::BrushStyle style);

    void eraseRect(const ZRectF &);
    void eraseRect(int x, int y, int w, int h);
    void eraseRect(const ZRect &);

    void setRenderHint(RenderHint hint, bool on = true);
    void setRenderHints(RenderHints hints, bool on = true);
    RenderHints renderHints() const;
    bool testRenderHint(RenderHint hint) const { return renderHints() & hint; }

    ZPaintEngine *paintEngine() const;

    // Redirection is gone; these only say so.
    static void setRedirected(const ZPaintDevice *device, ZPaintDevice *replacement,
                              const ZPoint &offset = ZPoint());
    static ZPaintDevice *redirected(const ZPaintDevice *device, ZPoint *offset = nullptr);
    static void restoreRedirected(const ZPaintDevice *device);

    void beginNativePainting();
    void endNativePainting();

private:
    Z_DISABLE_COPY(ZPainter)

    // Points at a shared record while this painter paints inside another's painting.
    ZPainterPrivate *d_ptr;

    friend class ZPainterPrivate;
    friend class ZPaintEngine;
    friend class ZPaintEngineEx;
};

Z_DECLARE_OPERATORS_FOR_FLAGS(ZPainter::RenderHints)
Z_DECLARE_OPERATORS_FOR_FLAGS(ZPainter::PixmapFragmentHints)

#endif
