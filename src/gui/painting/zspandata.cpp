// Brush set-up of the span data: which span functions a brush draws with, its colour, gradient
// table or texture, and the inverse brush transform the fetchers sample through.
#include "gui/image/zimage.h"
#include "gui/painting/zbrush.h"
#include "gui/painting/zdrawhelper_p.h"
#include "gui/painting/zpainter.h"
#include "gui/painting/ztransform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <mutex>
#include <vector>

namespace {

// Brush-space positions of the fixed-point paths are int(v * 65536); this keeps every position of
// the target, and the step of one pixel beyond it, inside a signed 32-bit word.
constexpr double FixedPointLimit = 32767.0;

struct GradientTable
{
    unsigned int colors[GRADIENT_STOPTABLE_SIZE];
};

struct GradientKey
{
    std::vector<double> stops; // position, then red, green, blue, alpha, per stop
    int interpolation;
    int alpha;

    bool operator==(const GradientKey &o) const
    {
        return interpolation == o.interpolation && alpha == o.alpha && stops == o.stops;
    }
};

inline unsigned int roundChannel(double v)
{
    if (!(v > 0))
        return 0;
    return v >= 255 ? 255u : unsigned(v + 0.5);
}

// Entry i is the colour at position i / 1023; positions before the first stop take its colour,
// after the last stop the last one's. Color interpolation mixes the premultiplied colours, so a
// transparent stop brings no hue in; component interpolation mixes the four straight channels.
void buildTable(GradientTable *table, const GradientKey &key)
{
    const std::vector<double> &s = key.stops;
    const size_t n = s.size() / 5;
    const bool component = key.interpolation == ZGradient::ComponentInterpolation;
    const double scale = key.alpha / 256.0;
    size_t next = 0; // first stop at a position >= t
    for (int i = 0; i < GRADIENT_STOPTABLE_SIZE; ++i) {
        const double t = i / double(GRADIENT_STOPTABLE_SIZE - 1);
        while (next < n && s[next * 5] < t)
            ++next;
        double c[4];
        if (next == 0 || next == n) {
            const double *st = &s[(next == 0 ? 0 : n - 1) * 5 + 1];
            for (int k = 0; k < 4; ++k)
                c[k] = st[k];
            if (!component)
                for (int k = 0; k < 3; ++k)
                    c[k] = c[k] * c[3] / 255.0;
        } else {
            const double *a = &s[(next - 1) * 5];
            const double *b = &s[next * 5];
            const double span = b[0] - a[0];
            const double f = span > 0 ? (t - a[0]) / span : 1.0;
            for (int k = 0; k < 4; ++k) {
                double ca = a[k + 1], cb = b[k + 1];
                if (!component && k < 3) {
                    ca = ca * a[4] / 255.0;
                    cb = cb * b[4] / 255.0;
                }
                c[k] = ca + (cb - ca) * f;
            }
        }
        if (component)
            for (int k = 0; k < 3; ++k)
                c[k] = c[k] * c[3] / 255.0;
        const unsigned int a = roundChannel(c[3] * scale);
        // Rounding each channel separately can push one above alpha.
        const unsigned int r = std::min(roundChannel(c[0] * scale), a);
        const unsigned int g = std::min(roundChannel(c[1] * scale), a);
        const unsigned int b = std::min(roundChannel(c[2] * scale), a);
        table->colors[i] = (a << 24) | (r << 16) | (g << 8) | b;
    }
}

// A few recent tables: painting the same gradient again (every frame, every item of a list) then
// reuses its table. Entries are shared, so evicting one never frees a table a span data holds.
class GradientCache
{
public:
    std::shared_ptr<const GradientTable> table(GradientKey &&key)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->first == key) {
                m_entries.splice(m_entries.begin(), m_entries, it);
                return m_entries.front().second;
            }
        }
        auto t = std::make_shared<GradientTable>();
        buildTable(t.get(), key);
        m_entries.emplace_front(std::move(key), t);
        if (m_entries.size() > MaxEntries)
            m_entries.pop_back();
        return t;
    }

private:
    enum { MaxEntries = 60 };
    std::mutex m_mutex;
    std::list<std::pair<GradientKey, std::shared_ptr<const GradientTable>>> m_entries;
};

GradientCache &gradientCache()
{
    static GradientCache cache;
    return cache;
}

// What a texture's span data points into: the image (sharing its pixels) and its colour table
// padded to the 256 entries the indexed readers may address.
struct TextureKeep
{
    ZImage image;
    ZRgb colorTable[256];
};

} // namespace

void ZSpanData::init(ZRasterBuffer *rb)
{
    rasterBuffer = rb;
    type = None;
    txop = 0;
    fastMatrix = true;
    bilinear = false;
    m11 = m22 = m33 = 1;
    m12 = m13 = m21 = m23 = dx = dy = 0;
    cachedData.reset();
    adjustSpanMethods();
}

void ZSpanData::setup(const ZBrush &brush, int alpha, int compositionMode)
{
    alpha = alpha < 0 ? 0 : (alpha > 256 ? 256 : alpha);
    cachedData.reset();
    type = None;
    const Zo::BrushStyle style = brush.style();
    switch (style) {
    case Zo::SolidPattern: {
        const ZRgb c = brush.color().rgba();
        const unsigned int premul = zPremultiply(c);
        solidColor = 0;
        for (int shift = 0; shift < 32; shift += 8)
            solidColor |= ((((premul >> shift) & 0xffu) * unsigned(alpha) + 128) >> 8) << shift;
        type = Solid;
        // Nothing to draw: a transparent colour over the destination changes no pixel.
        if ((solidColor >> 24) == 0 && compositionMode == ZPainter::CompositionMode_SourceOver)
            type = None;
        break;
    }
    case Zo::LinearGradientPattern:
    case Zo::RadialGradientPattern:
    case Zo::ConicalGradientPattern: {
        const ZGradient *g = brush.gradient();
        if (!g || g->type() == ZGradient::NoGradient)
            break;
        GradientKey key;
        key.interpolation = g->interpolationMode();
        key.alpha = alpha;
        bool opaque = alpha == 256;
        const ZGradientStops stops = g->stops();
        key.stops.reserve(size_t(stops.size()) * 5);
        for (const ZGradientStop &s : stops) {
            const ZColor &c = s.second;
            key.stops.push_back(s.first);
            key.stops.push_back(c.redF() * 255.0);
            key.stops.push_back(c.greenF() * 255.0);
            key.stops.push_back(c.blueF() * 255.0);
            key.stops.push_back(c.alphaF() * 255.0);
            if (c.alphaF() < 1.0)
                opaque = false;
        }
        std::shared_ptr<const GradientTable> table = gradientCache().table(std::move(key));
        gradient = ZGradientData();
        gradient.spread = g->spread();
        gradient.colorTable = table->colors;
        gradient.alphaColor = !opaque;
        cachedData = table;
        if (g->type() == ZGradient::LinearGradient) {
            const ZLinearGradient *l = static_cast<const ZLinearGradient *>(g);
            gradient.linear.origin = {l->start().x(), l->start().y()};
            gradient.linear.end = {l->finalStop().x(), l->finalStop().y()};
            type = LinearGradient;
        } else if (g->type() == ZGradient::RadialGradient) {
            const ZRadialGradient *r = static_cast<const ZRadialGradient *>(g);
            gradient.radial.center = {r->center().x(), r->center().y()};
            gradient.radial.cradius = r->centerRadius();
            gradient.radial.focal = {r->focalPoint().x(), r->focalPoint().y()};
            gradient.radial.fradius = r->focalRadius();
            type = RadialGradient;
        } else {
            const ZConicalGradient *c = static_cast<const ZConicalGradient *>(g);
            gradient.conical.center = {c->center().x(), c->center().y()};
            gradient.conical.angle = c->angle() * (3.141592653589793 / 180.0);
            // The fetcher's positions run from 0.5 to 1.5 round the circle; repeating folds
            // them into one turn whatever spread the gradient was given.
            gradient.spread = ZGradient::RepeatSpread;
            type = ConicalGradient;
        }
        break;
    }
    case Zo::TexturePattern: {
        const ZImage image = brush.textureImage();
        initTexture(&image, alpha, ZTextureData::Tiled);
        break;
    }
    default:
        // The bit patterns: an 8x8 tile whose set bits take the brush colour, the rest left
        // transparent.
        if (style >= Zo::Dense1Pattern && style <= Zo::DiagCrossPattern) {
            ZImage tile = zo_imageForBrush(style, false);
            tile.setColorTable(ZVector<ZRgb>() << 0u << brush.color().rgba());
            initTexture(&tile, alpha, ZTextureData::Tiled);
        }
        break;
    }
    // The brush's own transform; the engine sets its combined matrix afterwards.
    setupMatrix(brush.transform(), bilinear);
}

void ZSpanData::setupMatrix(const ZTransform &matrix, bool bilinearSampling)
{
    bool invertible = false;
    const ZTransform inv = matrix.inverted(&invertible);
    m11 = inv.m11();
    m12 = inv.m12();
    m13 = inv.m13();
    m21 = inv.m21();
    m22 = inv.m22();
    m23 = inv.m23();
    m33 = inv.m33();
    dx = inv.dx();
    dy = inv.dy();
    txop = inv.type();
    bilinear = bilinearSampling;

    fastMatrix = inv.isAffine();
    if (fastMatrix) {
        // Every pixel centre of the target maps inside the fixed-point range; the extremes of a
        // linear map over a rectangle lie at its corners.
        const double w = rasterBuffer ? rasterBuffer->width + 1.0 : 32768.0;
        const double h = rasterBuffer ? rasterBuffer->height + 1.0 : 32768.0;
        const double xs[2] = {0, w};
        const double ys[2] = {0, h};
        for (double x : xs) {
            for (double y : ys) {
                const double bx = m11 * x + m21 * y + dx;
                const double by = m12 * x + m22 * y + dy;
                if (!(std::fabs(bx) < FixedPointLimit && std::fabs(by) < FixedPointLimit))
                    fastMatrix = false;
            }
        }
        if (!(std::fabs(m11) < FixedPointLimit && std::fabs(m12) < FixedPointLimit))
            fastMatrix = false;
    }
    adjustSpanMethods();
}

void ZSpanData::initTexture(const ZImage *image, int alpha, ZTextureData::Type tiling,
                            const ZRect &sourceRect)
{
    cachedData.reset();
    // A texture needs at least one pixel; without one the brush draws nothing.
    if (!image || image->isNull() || image->width() <= 0 || image->height() <= 0
        || !image->constBits()) {
        type = None;
        adjustSpanMethods();
        return;
    }
    auto keep = std::make_shared<TextureKeep>();
    keep->image = *image;
    const ZVector<ZRgb> table = image->colorTable();
    zo_padColorTable(keep->colorTable, table.constData(), table.size());

    texture = ZTextureData();
    texture.imageData = keep->image.constBits();
    texture.width = image->width();
    texture.height = image->height();
    const ZRect bounds = sourceRect.isNull() ? image->rect() : sourceRect.intersected(image->rect());
    if (bounds.isEmpty()) {
        texture.x1 = texture.y1 = 0;
        texture.x2 = texture.width;
        texture.y2 = texture.height;
    } else {
        texture.x1 = bounds.left();
        texture.y1 = bounds.top();
        texture.x2 = bounds.right() + 1;
        texture.y2 = bounds.bottom() + 1;
    }
    texture.bytesPerLine = int(image->bytesPerLine());
    texture.format = image->format();
    texture.colorTable = table.isEmpty() ? nullptr : keep->colorTable;
    texture.const_alpha = alpha < 0 ? 0 : (alpha > 256 ? 256 : alpha);
    texture.hasAlpha = image->hasAlphaChannel() || texture.const_alpha != 256;
    texture.type = tiling;
    cachedData = keep;
    type = Texture;
    adjustSpanMethods();
}

void ZSpanData::adjustSpanMethods()
{
    bitmapBlit = nullptr;
    alphamapBlit = nullptr;
    alphaRGBBlit = nullptr;
    fillRect = nullptr;
    unclipped_blend = nullptr;
    const ZDrawHelperEntry *entry = rasterBuffer ? rasterBuffer->drawHelper : nullptr;
    if (entry) {
        switch (type) {
        case Solid:
            unclipped_blend = entry->blendSolid;
            bitmapBlit = entry->bitmapBlit;
            alphamapBlit = entry->alphaMapBlit;
            alphaRGBBlit = entry->alphaRgbBlit;
            fillRect = entry->fillRect;
            break;
        case LinearGradient:
        case RadialGradient:
        case ConicalGradient:
            unclipped_blend = entry->blendGradient;
            break;
        case Texture: {
            const ZSpanFunc special = zo_textureSpanFuncs[textureBlendType(this)][rasterBuffer->format];
            unclipped_blend = special ? special : blendTexture;
            break;
        }
        default:
            break;
        }
    }
    blend = unclipped_blend;
}
