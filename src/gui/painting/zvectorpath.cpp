#include "gui/painting/zvectorpath_p.h"

#include "corelib/io/zdebug.h"
#include "corelib/io/ztextstream.h"
#include "corelib/tools/zvarlengtharray.h"
#include "gui/painting/zpainterpath_p.h"

// Coordinates are read as points in place elsewhere.
static_assert(sizeof(ZPointF) == 2 * sizeof(double), "ZPointF must be two packed doubles");

ZVectorPath::~ZVectorPath()
{
    if (m_hints & ShouldUseCacheHint) {
        CacheEntry *e = m_cache;
        while (e) {
            if (e->data)
                e->cleanup(e->engine, e->data);
            CacheEntry *n = e->next;
            delete e;
            e = n;
        }
    }
}

ZRectF ZVectorPath::controlPointRect() const
{
    if (m_hints & HintControlRectKnown)
        return ZRectF(ZPointF(m_cp_rect_x1, m_cp_rect_y1), ZPointF(m_cp_rect_x2, m_cp_rect_y2));

    if (m_count == 0) {
        m_cp_rect_x1 = m_cp_rect_x2 = m_cp_rect_y1 = m_cp_rect_y2 = 0.0;
        m_hints |= HintControlRectKnown;
        return ZRectF(ZPointF(m_cp_rect_x1, m_cp_rect_y1), ZPointF(m_cp_rect_x2, m_cp_rect_y2));
    }
    Z_ASSERT(m_points && m_count > 0);

    const double *pts = m_points;
    m_cp_rect_x1 = m_cp_rect_x2 = *pts;
    ++pts;
    m_cp_rect_y1 = m_cp_rect_y2 = *pts;
    ++pts;

    const double *const epd = m_points + (m_count * 2);
    while (pts < epd) {
        const double x = *pts;
        if (x < m_cp_rect_x1)
            m_cp_rect_x1 = x;
        else if (x > m_cp_rect_x2)
            m_cp_rect_x2 = x;
        ++pts;

        const double y = *pts;
        if (y < m_cp_rect_y1)
            m_cp_rect_y1 = y;
        else if (y > m_cp_rect_y2)
            m_cp_rect_y2 = y;
        ++pts;
    }

    m_hints |= HintControlRectKnown;
    return ZRectF(ZPointF(m_cp_rect_x1, m_cp_rect_y1), ZPointF(m_cp_rect_x2, m_cp_rect_y2));
}

namespace {

// Only an axis-aligned rectangle of positive size listed top-left, top-right, bottom-right,
// bottom-left passes; an explicit closing point must repeat the first.
bool isRectPoints(const double *pts, int count)
{
    if (count == 5) {
        if (pts[0] != pts[8] || pts[1] != pts[9])
            return false;
    } else if (count != 4) {
        return false;
    }
    return pts[0] == pts[6] && pts[2] == pts[4] && pts[1] == pts[3] && pts[5] == pts[7]
           && pts[0] < pts[4] && pts[1] < pts[5];
}

} // namespace

bool ZVectorPath::isRect() const
{
    if (shape() == ShapeRectangle)
        return true;
    if (!m_points || !isRectPoints(m_points, m_count))
        return false;
    if (!m_elements)
        return true;
    return m_elements[0] == ZPainterPath::MoveToElement
           && m_elements[1] == ZPainterPath::LineToElement
           && m_elements[2] == ZPainterPath::LineToElement
           && m_elements[3] == ZPainterPath::LineToElement;
}

uint ZVectorPath::polygonFlags(int mode)
{
    switch (mode) {
    case OddEvenMode:
        return ShapePolygon | HintOddEvenFill | HintImplicitClose;
    case WindingMode:
        return ShapePolygon | HintWindingFill | HintImplicitClose;
    case ConvexMode:
        return ShapeConvexPolygon | HintImplicitClose;
    case PolylineMode:
        return ShapePolygon;
    default:
        return 0;
    }
}

ZVectorPath::CacheEntry *ZVectorPath::lookupCacheData(ZPaintEngineEx *engine) const
{
    Z_ASSERT(m_hints & ShouldUseCacheHint);
    for (CacheEntry *e = m_cache; e; e = e->next) {
        if (e->engine == engine)
            return e;
    }
    return nullptr;
}

ZVectorPath::CacheEntry *ZVectorPath::addCacheData(ZPaintEngineEx *engine, void *data,
                                                   ZVectorPathCleanupFn cleanup) const
{
    Z_ASSERT(!lookupCacheData(engine));
    if ((m_hints & HintCached) == 0) {
        m_cache = nullptr;
        m_hints |= HintCached;
    }
    CacheEntry *e = new CacheEntry;
    e->engine = engine;
    e->data = data;
    e->cleanup = cleanup;
    e->next = m_cache;
    m_cache = e;
    return e;
}

ZPainterPath ZVectorPath::convertToPainterPath() const
{
    if (m_count <= 0 || !m_points)
        return ZPainterPath();
    // A fresh path owns its payload alone, so its elements can be written in place.
    ZPainterPath path{ZPointF(0, 0)};
    ZPainterPathData *data = path.d_func();
    data->elements.resize(m_count);
    int subpathStart = 0;
    for (int i = 0; i < m_count; ++i) {
        ZPainterPath::Element &e = data->elements[i];
        e.x = m_points[2 * i];
        e.y = m_points[2 * i + 1];
        if (m_elements)
            e.type = m_elements[i];
        else
            e.type = i == 0 ? ZPainterPath::MoveToElement : ZPainterPath::LineToElement;
        if (e.type == ZPainterPath::MoveToElement)
            subpathStart = i;
    }
    data->subpathStart = subpathStart;
    data->needsMoveTo = false;
    data->boundsDirty = true;
    data->controlBoundsDirty = true;
    data->convexHint = false;
    data->clearVectorPathCache();
    data->fillRule = (m_hints & HintOddEvenFill) ? Zo::OddEvenFill : Zo::WindingFill;
    return path;
}

ZPainterPath zo_painterPathFromVectorPath(const ZVectorPath &vp)
{
    const ZPointF *points = reinterpret_cast<const ZPointF *>(vp.points());
    const ZPainterPath::ElementType *elements = vp.elements();
    const int count = vp.elementCount();

    ZPainterPath path;
    if (elements) {
        const ZPointF *p = points;
        for (int i = 0; i < count; ++i) {
            switch (elements[i]) {
            case ZPainterPath::MoveToElement:
                path.moveTo(*p);
                ++p;
                break;
            case ZPainterPath::LineToElement:
                path.lineTo(*p);
                ++p;
                break;
            case ZPainterPath::CurveToElement:
                path.cubicTo(p[0], p[1], p[2]);
                p += 3;
                break;
            default:
                break;
            }
        }
    } else if (count > 0) {
        path.moveTo(points[0]);
        for (int i = 1; i < count; ++i)
            path.lineTo(points[i]);
    }
    if (vp.hints() & ZVectorPath::HintWindingFill)
        path.setFillRule(Zo::WindingFill);
    return path;
}

namespace {

// The painter path's own vector form: copies of its types and coordinates that the
// ZVectorPath points into.
class ZVectorPathConverter : public ZVectorPathCache
{
public:
    ZVectorPathConverter(const ZVector<ZPainterPath::Element> &path, bool convex, bool winding)
        : pathData(path, convex, winding),
          path(pathData.points.data(), path.size(), pathData.elements.data(), pathData.flags)
    {
    }

    struct PathData
    {
        PathData(const ZVector<ZPainterPath::Element> &path, bool convex, bool winding)
            : elements(path.size()), points(path.size() * 2), flags(0)
        {
            const int count = path.size();
            bool onlySegments = true;
            for (int i = 0; i < count; ++i) {
                const ZPainterPath::Element &e = path.at(i);
                elements[i] = e.type;
                points[2 * i] = e.x;
                points[2 * i + 1] = e.y;
                if (e.type == ZPainterPath::CurveToElement)
                    flags |= ZVectorPath::HintCurved;
                if (int(e.type) != i % 2)
                    onlySegments = false;
            }
            flags |= winding ? ZVectorPath::HintWindingFill : ZVectorPath::HintOddEvenFill;
            if (onlySegments) {
                flags |= ZVectorPath::HintLines;
            } else {
                flags |= ZVectorPath::HintArea;
                if (!convex)
                    flags |= ZVectorPath::HintNonConvex;
            }
        }
        ZVarLengthArray<ZPainterPath::ElementType, 256> elements;
        ZVarLengthArray<double, 256> points;
        uint flags;
    };

    PathData pathData;
    ZVectorPath path;
};

} // namespace

const ZVectorPath &zoVectorPathForPath(const ZPainterPath &path)
{
    ZPainterPathData *d = path.d_func();
    Z_ASSERT(d);
    if (!d->vectorPathCache)
        d->vectorPathCache = new ZVectorPathConverter(d->elements, d->convexHint,
                                                      d->fillRule == Zo::WindingFill);
    return static_cast<ZVectorPathConverter *>(d->vectorPathCache)->path;
}

ZDebug operator<<(ZDebug dbg, const ZVectorPath &path)
{
    // The hints as they were before asking for the rectangle sets its bit.
    const uint hints = path.hints();
    const ZRectF rf = path.controlPointRect();
    dbg << "ZVectorPath(size:" << path.elementCount() << " hints:" << hex << hints << dec << rf
        << ')';
    return dbg;
}
