#include "gui/painting/zoutlinemapper_p.h"

#include "corelib/global/zlogging.h"
#include "gui/painting/zbezier_p.h"
#include "gui/painting/zvectorpath_p.h"

#include <cmath>

namespace {

// The rasteriser's coordinates hold device units up to this magnitude.
constexpr double coordinateLimit = 32767.0;

inline int toFixed(double v)
{
    return int(std::floor(v * 64 + 0.5));
}

} // namespace

ZOutlineMapper::ZOutlineMapper()
{
    m_outline = {0, 0, nullptr, nullptr, nullptr, 0};
    setBufferLimitForTest(0);
}

void ZOutlineMapper::setBufferLimitForTest(size_t bytes)
{
    m_element_types.setCheckedGrowth(true, bytes);
    m_elements.setCheckedGrowth(true, bytes);
    m_points.setCheckedGrowth(true, bytes);
    m_tags.setCheckedGrowth(true, bytes);
    m_contours.setCheckedGrowth(true, bytes);
}

void ZOutlineMapper::setMatrix(const ZTransform &m)
{
    m_m11 = m.m11();
    m_m12 = m.m12();
    m_m13 = m.m13();
    m_m21 = m.m21();
    m_m22 = m.m22();
    m_m23 = m.m23();
    m_m33 = m.m33();
    m_dx = m.dx();
    m_dy = m.dy();
    m_txop = m.type();

    double scale = 0;
    zo_scaleForTransform(m, &scale);
    m_curve_threshold = scale == 0 ? 0.25 : 0.25 / scale;
}

void ZOutlineMapper::beginOutline(Zo::FillRule fillRule)
{
    m_valid = true;
    m_elements.reset();
    m_element_types.reset();
    m_points.reset();
    m_tags.reset();
    m_contours.reset();
    m_outline.flags = fillRule == Zo::WindingFill ? 0 : ZO_FT_OUTLINE_EVEN_ODD_FILL;
    m_subpath_start = 0;
}

void ZOutlineMapper::moveTo(const ZPointF &pt)
{
    closeSubpath();
    m_subpath_start = m_elements.size();
    m_elements.add(pt);
    m_element_types.add(ZPainterPath::MoveToElement);
}

void ZOutlineMapper::curveTo(const ZPointF &cp1, const ZPointF &cp2, const ZPointF &ep)
{
    if (m_elements.isEmpty() || buffersFailed())
        return;
    const ZBezier bezier = ZBezier::fromPoints(m_elements.last(), cp1, cp2, ep);
    bezier.addToPolygon(m_elements, m_curve_threshold);
    m_element_types.reserve(m_elements.size());
    while (m_element_types.size() < m_elements.size() && !m_element_types.failed())
        m_element_types.add(ZPainterPath::LineToElement);
    Z_ASSERT_X(m_elements.size() == m_element_types.size() || buffersFailed(),
               "ZOutlineMapper::curveTo", "m_elements.size() == m_element_types.size()");
}

void ZOutlineMapper::closeSubpath()
{
    const int count = m_elements.size();
    if (count <= 0)
        return;
    const ZPointF start = m_elements.at(m_subpath_start);
    if (m_elements.last() == start)
        return;
    m_elements.add(start);
    if (m_element_types.size())
        m_element_types.add(ZPainterPath::LineToElement);
}

bool ZOutlineMapper::buffersFailed() const
{
    return m_element_types.failed() || m_elements.failed() || m_points.failed()
           || m_tags.failed() || m_contours.failed();
}

// A shape the buffers cannot hold is dropped rather than drawn in part.
void ZOutlineMapper::fail()
{
    zWarning("ZPainter: Rasterization of primitive failed");
    m_valid = false;
}

void ZOutlineMapper::endOutline()
{
    closeSubpath();
    if (buffersFailed()) {
        fail();
        return;
    }

    if (m_elements.isEmpty()) {
        m_outline = {0, 0, nullptr, nullptr, nullptr, 0};
        return;
    }

    ZPointF *elements = m_elements.data();
    const int count = m_elements.size();

    if (m_txop == ZTransform::TxNone) {
        // untransformed
    } else if (m_txop == ZTransform::TxTranslate) {
        for (int i = 0; i < count; ++i)
            elements[i] = ZPointF(elements[i].x() + m_dx, elements[i].y() + m_dy);
    } else if (m_txop == ZTransform::TxScale) {
        for (int i = 0; i < count; ++i)
            elements[i] = ZPointF(m_m11 * elements[i].x() + m_dx, m_m22 * elements[i].y() + m_dy);
    } else if (m_txop < ZTransform::TxProject) {
        for (int i = 0; i < count; ++i) {
            const double x = elements[i].x(), y = elements[i].y();
            elements[i] = ZPointF(m_m11 * x + m_m21 * y + m_dx, m_m22 * y + m_m12 * x + m_dy);
        }
    } else {
        // A projective map bends straight lines, so it goes through the painter path's mapping.
        const ZVectorPath vp(reinterpret_cast<const double *>(elements), count,
                             m_element_types.size() ? m_element_types.data() : nullptr,
                             ZVectorPath::ShapeArbitrary);
        ZPainterPath path = vp.convertToPainterPath();
        path = ZTransform(m_m11, m_m12, m_m13, m_m21, m_m22, m_m23, m_dx, m_dy, m_m33).map(path);
        path.setFillRule((m_outline.flags & ZO_FT_OUTLINE_EVEN_ODD_FILL) ? Zo::OddEvenFill
                                                                          : Zo::WindingFill);
        const unsigned oldTxop = m_txop;
        m_txop = ZTransform::TxNone;
        if (path.isEmpty())
            m_valid = false;
        else
            convertPath(path);
        m_txop = oldTxop;
        return;
    }

    double minX = elements[0].x(), maxX = minX;
    double minY = elements[0].y(), maxY = minY;
    for (int i = 1; i < count; ++i) {
        const double x = elements[i].x(), y = elements[i].y();
        if (x < minX)
            minX = x;
        else if (x > maxX)
            maxX = x;
        if (y < minY)
            minY = y;
        else if (y > maxY)
            maxY = y;
    }
    m_control_point_rect = ZRectF(ZPointF(minX, minY), ZPointF(maxX, maxY));

    const ZPainterPath::ElementType *types = m_element_types.size() ? m_element_types.data() : nullptr;
    if (!m_in_clip_elements) {
        // NaN bounds fail every comparison, so they count as out of range too.
        const bool inRange = minX >= -coordinateLimit && minY >= -coordinateLimit
                             && maxX <= coordinateLimit && maxY <= coordinateLimit
                             && maxX - minX <= coordinateLimit && maxY - minY <= coordinateLimit;
        if (!inRange) {
            clipElements(elements, types, count);
            return;
        }
    }
    convertElements(elements, types, count);
}

void ZOutlineMapper::convertElements(const ZPointF *elements,
                                     const ZPainterPath::ElementType *types, int count)
{
    if (types) {
        for (int i = 0; i < count; ++i) {
            switch (types[i]) {
            case ZPainterPath::MoveToElement:
                if (i != 0)
                    m_contours.add(m_points.size() - 1);
                m_points.add({toFixed(elements[i].x()), toFixed(elements[i].y())});
                m_tags.add(ZO_FT_CURVE_TAG_ON);
                break;
            case ZPainterPath::LineToElement:
                m_points.add({toFixed(elements[i].x()), toFixed(elements[i].y())});
                m_tags.add(ZO_FT_CURVE_TAG_ON);
                break;
            case ZPainterPath::CurveToElement:
                if (i + 2 >= count)
                    break;
                for (int k = 0; k < 3; ++k)
                    m_points.add({toFixed(elements[i + k].x()), toFixed(elements[i + k].y())});
                m_tags.add(ZO_FT_CURVE_TAG_CUBIC);
                m_tags.add(ZO_FT_CURVE_TAG_CUBIC);
                m_tags.add(ZO_FT_CURVE_TAG_ON);
                i += 2;
                break;
            default:
                break;
            }
        }
    } else {
        for (int i = 0; i < count; ++i) {
            m_points.add({toFixed(elements[i].x()), toFixed(elements[i].y())});
            m_tags.add(ZO_FT_CURVE_TAG_ON);
        }
    }
    m_contours.add(m_points.size() - 1);

    if (buffersFailed()) {
        fail();
        return;
    }
    m_outline.n_contours = m_contours.size();
    m_outline.n_points = m_points.size();
    m_outline.points = m_points.data();
    m_outline.tags = m_tags.data();
    m_outline.contours = m_contours.data();
}

void ZOutlineMapper::clipElements(const ZPointF *elements,
                                  const ZPainterPath::ElementType *types, int count)
{
    m_in_clip_elements = true;

    ZPainterPath path;
    if (!(m_outline.flags & ZO_FT_OUTLINE_EVEN_ODD_FILL))
        path.setFillRule(Zo::WindingFill);
    if (types) {
        for (int i = 0; i < count; ++i) {
            switch (types[i]) {
            case ZPainterPath::MoveToElement:
                path.moveTo(elements[i]);
                break;
            case ZPainterPath::LineToElement:
                path.lineTo(elements[i]);
                break;
            case ZPainterPath::CurveToElement:
                if (i + 2 < count)
                    path.cubicTo(elements[i], elements[i + 1], elements[i + 2]);
                i += 2;
                break;
            default:
                break;
            }
        }
    } else {
        path.moveTo(elements[0]);
        for (int i = 1; i < count; ++i)
            path.lineTo(elements[i]);
    }

    ZPainterPath clipPath;
    clipPath.addRect(ZRectF(m_clip_rect));
    const ZPainterPath clippedPath = path.intersected(clipPath);

    const unsigned oldTxop = m_txop;
    m_txop = ZTransform::TxNone;
    if (clippedPath.isEmpty())
        m_valid = false;
    else
        convertPath(clippedPath);
    m_txop = oldTxop;

    m_in_clip_elements = false;
}

ZO_FT_Outline *ZOutlineMapper::convertPath(const ZPainterPath &path)
{
    Z_ASSERT(!path.isEmpty());
    const int elmCount = path.elementCount();
    beginOutline(path.fillRule());

    for (int index = 0; index < elmCount; ++index) {
        const ZPainterPath::Element elm = path.elementAt(index);
        switch (elm.type) {
        case ZPainterPath::MoveToElement:
            if (index == elmCount - 1)
                continue;
            moveTo(elm);
            break;
        case ZPainterPath::LineToElement:
            lineTo(elm);
            break;
        case ZPainterPath::CurveToElement:
            if (index + 2 < elmCount)
                curveTo(elm, path.elementAt(index + 1), path.elementAt(index + 2));
            index += 2;
            break;
        default:
            break;
        }
    }
    endOutline();
    return outline();
}

ZO_FT_Outline *ZOutlineMapper::convertPath(const ZVectorPath &path)
{
    const int count = path.elementCount();
    const ZPointF *points = reinterpret_cast<const ZPointF *>(path.points());
    beginOutline(path.hasWindingFill() ? Zo::WindingFill : Zo::OddEvenFill);

    if (const ZPainterPath::ElementType *elements = path.elements()) {
        for (int index = 0; index < count; ++index) {
            switch (elements[index]) {
            case ZPainterPath::MoveToElement:
                if (index == count - 1)
                    continue;
                moveTo(points[index]);
                break;
            case ZPainterPath::LineToElement:
                lineTo(points[index]);
                break;
            case ZPainterPath::CurveToElement:
                if (index + 2 < count)
                    curveTo(points[index], points[index + 1], points[index + 2]);
                index += 2;
                break;
            default:
                break;
            }
        }
    } else if (count > 0 && points) {
        m_elements.resize(count);
        if (!m_elements.failed())
            std::memcpy(static_cast<void *>(m_elements.data()), points, size_t(count) * sizeof(ZPointF));
        m_element_types.reset();
    }
    endOutline();
    return outline();
}
