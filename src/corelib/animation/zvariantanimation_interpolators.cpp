#include "corelib/animation/zvariantanimation.h"
#include "corelib/animation/zvariantanimation_p.h"

#include "corelib/global/zglobalstatic.h"
#include "corelib/global/zlogging.h"
#include "corelib/kernel/zmetatype.h"
#include "corelib/thread/zmutex.h"
#include "corelib/tools/zline.h"
#include "corelib/tools/zpoint.h"
#include "corelib/tools/zrect.h"
#include "corelib/tools/zsize.h"

#include <cmath>
#include <limits>

// Built-in interpolators, one per type, and the process-wide registry that overrides them.
// Integer results are computed in double and brought back to the integer's range, so that an
// overshooting curve cannot make the conversion undefined.

namespace {

template <typename Int>
Int toRange(double v)
{
    if (!(v > double(std::numeric_limits<Int>::min())))
        return std::numeric_limits<Int>::min();
    if (!(v < double(std::numeric_limits<Int>::max())))
        return std::numeric_limits<Int>::max();
    return Int(v);
}

int lerpInt(int from, int to, zreal p)
{
    return toRange<int>(double(from) + (double(to) - double(from)) * p);
}

// Halves toward positive infinity, as a point's multiplication by a real rounds.
int lerpRounded(int from, int to, zreal p)
{
    const double delta = (double(to) - double(from)) * p;
    const double rounded = std::floor(delta + 0.5);
    return toRange<int>(double(from) + rounded);
}

double lerp(double from, double to, zreal p)
{
    return from + (to - from) * p;
}

ZPoint lerpPoint(const ZPoint &from, const ZPoint &to, zreal p)
{
    return ZPoint(lerpRounded(from.x(), to.x(), p), lerpRounded(from.y(), to.y(), p));
}

ZPointF lerpPointF(const ZPointF &from, const ZPointF &to, zreal p)
{
    return ZPointF(lerp(from.x(), to.x(), p), lerp(from.y(), to.y(), p));
}

template <typename T>
const T &payload(const void *v)
{
    return *static_cast<const T *>(v);
}

ZVariant interpolateInt(const void *f, const void *t, zreal p)
{
    return ZVariant(lerpInt(payload<int>(f), payload<int>(t), p));
}

ZVariant interpolateUInt(const void *f, const void *t, zreal p)
{
    const uint from = payload<uint>(f);
    const uint to = payload<uint>(t);
    // The difference is signed, so a falling range falls.
    return ZVariant(toRange<uint>(double(from) + (double(to) - double(from)) * p));
}

ZVariant interpolateDouble(const void *f, const void *t, zreal p)
{
    return ZVariant(lerp(payload<double>(f), payload<double>(t), p));
}

ZVariant interpolateFloat(const void *f, const void *t, zreal p)
{
    const float from = payload<float>(f);
    const float to = payload<float>(t);
    const float delta = to - from;
    return ZVariant(float(double(delta) * p + double(from)));
}

ZVariant interpolatePoint(const void *f, const void *t, zreal p)
{
    return ZVariant(lerpPoint(payload<ZPoint>(f), payload<ZPoint>(t), p));
}

ZVariant interpolateSize(const void *f, const void *t, zreal p)
{
    const ZSize &from = payload<ZSize>(f);
    const ZSize &to = payload<ZSize>(t);
    return ZVariant(ZSize(lerpRounded(from.width(), to.width(), p),
                          lerpRounded(from.height(), to.height(), p)));
}

ZVariant interpolatePointF(const void *f, const void *t, zreal p)
{
    return ZVariant(lerpPointF(payload<ZPointF>(f), payload<ZPointF>(t), p));
}

ZVariant interpolateSizeF(const void *f, const void *t, zreal p)
{
    const ZSizeF &from = payload<ZSizeF>(f);
    const ZSizeF &to = payload<ZSizeF>(t);
    return ZVariant(ZSizeF(lerp(from.width(), to.width(), p), lerp(from.height(), to.height(), p)));
}

ZVariant interpolateLine(const void *f, const void *t, zreal p)
{
    const ZLine &from = payload<ZLine>(f);
    const ZLine &to = payload<ZLine>(t);
    return ZVariant(ZLine(lerpPoint(from.p1(), to.p1(), p), lerpPoint(from.p2(), to.p2(), p)));
}

ZVariant interpolateLineF(const void *f, const void *t, zreal p)
{
    const ZLineF &from = payload<ZLineF>(f);
    const ZLineF &to = payload<ZLineF>(t);
    return ZVariant(ZLineF(lerpPointF(from.p1(), to.p1(), p), lerpPointF(from.p2(), to.p2(), p)));
}

ZVariant interpolateRect(const void *f, const void *t, zreal p)
{
    const ZRect &from = payload<ZRect>(f);
    const ZRect &to = payload<ZRect>(t);
    ZRect r;
    r.setCoords(lerpInt(from.left(), to.left(), p), lerpInt(from.top(), to.top(), p),
                lerpInt(from.right(), to.right(), p), lerpInt(from.bottom(), to.bottom(), p));
    return ZVariant(r);
}

ZVariant interpolateRectF(const void *f, const void *t, zreal p)
{
    const ZRectF &from = payload<ZRectF>(f);
    const ZRectF &to = payload<ZRectF>(t);
    return ZVariant(ZRectF(lerp(from.x(), to.x(), p), lerp(from.y(), to.y(), p),
                           lerp(from.width(), to.width(), p), lerp(from.height(), to.height(), p)));
}

ZVariantAnimation::InterpolatorFunction builtinInterpolator(int typeId)
{
    switch (typeId) {
    case ZMetaType::Int: return interpolateInt;
    case ZMetaType::UInt: return interpolateUInt;
    case ZMetaType::Double: return interpolateDouble;
    case ZMetaType::Float: return interpolateFloat;
    case ZMetaType::ZPoint: return interpolatePoint;
    case ZMetaType::ZSize: return interpolateSize;
    case ZMetaType::ZPointF: return interpolatePointF;
    case ZMetaType::ZSizeF: return interpolateSizeF;
    case ZMetaType::ZLine: return interpolateLine;
    case ZMetaType::ZLineF: return interpolateLineF;
    case ZMetaType::ZRect: return interpolateRect;
    case ZMetaType::ZRectF: return interpolateRectF;
    default: return nullptr;
    }
}

struct InterpolatorRegistry
{
    ZMutex mutex;
    ZVector<ZVariantAnimation::InterpolatorFunction> functions; // by type id, empty slots null
};

Z_GLOBAL_STATIC(InterpolatorRegistry, interpolatorRegistry)

} // namespace

void ZVariantAnimation::registerInterpolator(InterpolatorFunction func, int interpolationType)
{
    // A negative id has no slot; growing to it would write before the registry.
    if (interpolationType < 0) {
        zWarning("ZVariantAnimation::registerInterpolator: invalid type id %d", interpolationType);
        return;
    }
    InterpolatorRegistry *registry = interpolatorRegistry();
    if (!registry)
        return; // static data already torn down
    ZMutexLocker locker(&registry->mutex);
    if (interpolationType >= registry->functions.size())
        registry->functions.resize(interpolationType + 1);
    registry->functions[interpolationType] = func;
}

ZVariantAnimation::InterpolatorFunction ZVariantAnimationPrivate::getInterpolator(int typeId)
{
    if (typeId >= 0) {
        if (InterpolatorRegistry *registry = interpolatorRegistry()) {
            ZMutexLocker locker(&registry->mutex);
            if (typeId < registry->functions.size()) {
                if (InterpolatorFunction f = registry->functions.at(typeId))
                    return f;
            }
        }
    }
    return builtinInterpolator(typeId);
}
