#ifndef ZOUTLINEMAPPER_P_H
#define ZOUTLINEMAPPER_P_H

// Turns painter paths, vector paths or move/line/curve calls in user space into an outline
// in device space for the gray rasteriser: transformed, curves flattened, subpaths closed,
// 26.6 fixed point. Shapes reaching beyond 32767 device units are clipped first, because
// the rasteriser's coordinates cannot hold them.

#include "corelib/tools/zpoint.h"
#include "corelib/tools/zrect.h"
#include "gui/painting/zdatabuffer_p.h"
#include "gui/painting/zgrayraster_p.h"
#include "gui/painting/zpainterpath.h"
#include "gui/painting/ztransform.h"

class ZVectorPath;

class Z_GUI_EXPORT ZOutlineMapper
{
public:
    ZOutlineMapper();

    void setMatrix(const ZTransform &m);
    void setClipRect(const ZRect &clipRect) { m_clip_rect = clipRect; }

    void beginOutline(Zo::FillRule fillRule);
    void moveTo(const ZPointF &pt);
    void lineTo(const ZPointF &pt) { m_elements.add(pt); m_element_types.add(ZPainterPath::LineToElement); }
    void curveTo(const ZPointF &cp1, const ZPointF &cp2, const ZPointF &ep);
    void endOutline();

    // Null when the last conversion left nothing to draw; the arrays belong to the mapper
    // and stay valid until the next beginOutline.
    ZO_FT_Outline *outline() { return m_valid ? &m_outline : nullptr; }

    ZO_FT_Outline *convertPath(const ZPainterPath &path);
    ZO_FT_Outline *convertPath(const ZVectorPath &path);

    // Test hook: makes every buffer refuse growth beyond this many bytes (0: no limit).
    void setBufferLimitForTest(size_t bytes);

private:
    void closeSubpath();
    void convertElements(const ZPointF *points, const ZPainterPath::ElementType *types,
                         int count);
    void clipElements(const ZPointF *points, const ZPainterPath::ElementType *types, int count);
    bool buffersFailed() const;
    void fail();

    ZDataBuffer<ZPainterPath::ElementType> m_element_types;
    ZDataBuffer<ZPointF> m_elements;
    ZDataBuffer<ZO_FT_Vector> m_points;
    ZDataBuffer<char> m_tags;
    ZDataBuffer<int> m_contours;

    ZRect m_clip_rect;
    ZRectF m_control_point_rect;

    ZO_FT_Outline m_outline;
    unsigned m_txop = ZTransform::TxNone;

    int m_subpath_start = 0;

    double m_m11 = 1, m_m12 = 0, m_m13 = 0;
    double m_m21 = 0, m_m22 = 1, m_m23 = 0;
    double m_m33 = 1;
    double m_dx = 0, m_dy = 0;

    double m_curve_threshold = 0.25;

    bool m_valid = true;
    bool m_in_clip_elements = false;
};

#endif // ZOUTLINEMAPPER_P_H
