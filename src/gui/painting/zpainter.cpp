#include "gui/painting/zpainter.h"

#include "corelib/global/zlogging.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/thread/zthread.h"
#include "gui/image/zimage.h"
#include "gui/image/zpixmap.h"
#include "gui/kernel/zguiapplication_p.h"
#include "gui/kernel/zplatformintegration_p.h"
#include "gui/painting/zemulationpaintengine_p.h"
#include "gui/painting/zpaintdevice.h"
#include "gui/painting/zpaintengine_p.h"
#include "gui/painting/zpaintengineex_p.h"
#include "gui/painting/zpainterprivate_p.h"

#include <atomic>
#include <cstdlib>

namespace {
enum DeviceType { DevWidget = 1, DevPixmap = 2, DevImage = 3, DevPrinter = 4, DevPicture = 5, DevOpenGL = 11 };

// -1 until read; tests reset it to read the variable again.
std::atomic<int> noAntialiasingCache{-1};

bool noAntialiasing()
{
    int v = noAntialiasingCache.load(std::memory_order_relaxed);
    if (v < 0) {
        const char *env = std::getenv("ZO_NO_ANTIALIASING");
        v = (env && std::strtol(env, nullptr, 10) != 0) ? 1 : 0;
        noAntialiasingCache.store(v, std::memory_order_relaxed);
    }
    return v != 0;
}

bool penLeavesGaps(const ZPen &pen);

bool brushLeavesGaps(const ZBrush &brush)
{
    const int s = brush.style();
    if (s >= Zo::Dense1Pattern && s <= Zo::DiagCrossPattern)
        return true;
    if (s == Zo::TexturePattern)
        return zHasPixmapTexture(brush) ? brush.texture().isZBitmap() : brush.textureImage().depth() == 1;
    return false;
}

bool penLeavesGaps(const ZPen &pen)
{
    if (pen.style() > Zo::SolidLine)
        return true;
    return brushLeavesGaps(pen.brush());
}

bool isGradientStyle(int s)
{
    return s >= Zo::LinearGradientPattern && s <= Zo::ConicalGradientPattern;
}

int coordinateMode(const ZBrush &b)
{
    const ZGradient *g = b.gradient();
    return (g && isGradientStyle(b.style())) ? int(g->coordinateMode()) : int(ZGradient::LogicalMode);
}

bool textureHasAlpha(const ZBrush &b)
{
    if (zHasPixmapTexture(b)) {
        const ZPixmap pm = b.texture();
        return pm.depth() > 1 && pm.hasAlpha();
    }
    return b.textureImage().hasAlphaChannel();
}
} // namespace

namespace {
std::atomic<int> fallbackOverlayCache{-1};
}

bool zo_painter_fallback_overlay()
{
    int v = fallbackOverlayCache.load(std::memory_order_relaxed);
    if (v < 0) {
        const char *env = std::getenv("ZO_PAINT_FALLBACK_OVERLAY");
        v = (env && *env) ? 1 : 0;
        fallbackOverlayCache.store(v, std::memory_order_relaxed);
    }
    return v != 0;
}

void zo_painter_reset_environment_cache()
{
    noAntialiasingCache.store(-1, std::memory_order_relaxed);
    fallbackOverlayCache.store(-1, std::memory_order_relaxed);
}

bool zo_painter_thread_test(int devType, int engineType, const char *what)
{
    if (devType == DevImage || devType == DevPrinter || devType == DevPicture)
        return true;
    ZCoreApplication *app = ZCoreApplication::instance();
    if (!app || ZThread::currentThread() == app->thread())
        return true;
    const ZPlatformIntegration *platform = ZGuiApplicationPrivate::platformIntegration();
    auto has = [platform](ZPlatformIntegration::Capability c) { return platform && platform->hasCapability(c); };
    if (devType == DevPixmap && has(ZPlatformIntegration::ThreadedPixmaps))
        return true;
    if (devType == DevOpenGL && has(ZPlatformIntegration::ThreadedOpenGL))
        return true;
    if (devType == DevWidget && has(ZPlatformIntegration::ThreadedOpenGL) && (engineType == 7 || engineType == 14))
        return true;
    zWarning("ZPainter: It is not safe to use %s outside the GUI thread", what);
    return false;
}

ZPainterPrivate::ZPainterPrivate(ZPainter *painter) : owner(painter), txinv(0), inDestructor(0) {}

ZPainterPrivate::~ZPainterPrivate()
{
    emulationEngine.reset();
    for (ZPainterState *s : stateStack)
        delete s;
}

ZPainterInactiveState &ZPainterPrivate::inactive()
{
    if (!inactiveState)
        inactiveState.reset(new ZPainterInactiveState);
    return *inactiveState;
}

void ZPainterPrivate::resetAfterFailedBegin()
{
    // state is always the top of the stack while active.
    for (ZPainterState *s : stateStack)
        delete s;
    stateStack.clear();
    state = nullptr;
    engine = nullptr;
    device = nullptr;
}

void ZPainterPrivate::syncEngineState(ZPainterState *s)
{
    if (!s) {
        engine->state = nullptr;
        return;
    }
    if (s->dirtyFlags != 0 || engine->state != s)
        pushStateToEngine(s);
}

void ZPainterPrivate::pushStateToEngine(ZPainterState *s)
{
    if (!engine->state) {
        engine->state = s;
        engine->setDirty(ZPaintEngine::AllDirty);
    }
    ZPainterState *current = static_cast<ZPainterState *>(engine->state);
    if (current->painter != s->painter) {
        engine->setDirty(ZPaintEngine::AllDirty);
    } else if (current != s) {
        // Leaving a restored-away state: redo what changed since its save.
        s->dirtyFlags |= current->changesSinceSave;
    } else {
        s->changesSinceSave |= s->dirtyFlags;
    }
    computeEmulationFlags(s);
    s->dirtyFlags &= ~uint(ZPaintEngine::DirtyBackgroundMode | ZPaintEngine::DirtyBackground);
    engine->state = s;
    engine->updateState(*s);
    engine->clearDirty(ZPaintEngine::AllDirty);
}

void ZPainterPrivate::computeEmulationFlags(ZPainterState *s)
{
    const uint dirtyFlags = s->dirtyFlags;
    bool alpha = false, linear = false, radial = false, extRadial = false, conical = false, pattern = false;
    auto setBit = [s](uint bit, bool on) {
        if (on)
            s->emulationFlags |= bit;
        else
            s->emulationFlags &= ~bit;
    };
    auto lacks = [this](uint feature) { return !engine->hasFeature(ZPaintEngine::PaintEngineFeatures(feature)); };

    const bool analyse = dirtyFlags & (ZPaintEngine::DirtyPen | ZPaintEngine::DirtyBrush | ZPaintEngine::DirtyHints);
    ZBrush penBrush;
    if (analyse) {
        setBit(ZPaintEngine::BrushStroke, !s->pen.isSolid() && lacks(ZPaintEngine::BrushStroke));
        penBrush = s->pen.style() == Zo::NoPen ? ZBrush(Zo::NoBrush) : s->pen.brush();
        const int ps = penBrush.style();
        const int bs = s->brush.style();
        auto alphaOf = [](const ZBrush &b) {
            const int st = b.style();
            return st != Zo::NoBrush && st < 15 && b.color().alpha() != 255 && !b.isOpaque();
        };
        alpha = alphaOf(penBrush) || alphaOf(s->brush);
        linear = ps == Zo::LinearGradientPattern || bs == Zo::LinearGradientPattern;
        radial = ps == Zo::RadialGradientPattern || bs == Zo::RadialGradientPattern;
        extRadial = radial && (zo_isExtendedRadialGradient(penBrush) || zo_isExtendedRadialGradient(s->brush));
        conical = ps == Zo::ConicalGradientPattern || bs == Zo::ConicalGradientPattern;
        pattern = (ps >= 2 && ps <= 14) || ps == Zo::TexturePattern || (bs >= 2 && bs <= 14) || bs == Zo::TexturePattern;
        const bool masked = (ps == Zo::TexturePattern && textureHasAlpha(penBrush))
                            || (bs == Zo::TexturePattern && textureHasAlpha(s->brush));
        setBit(ZPaintEngine::MaskedBrush, masked && lacks(ZPaintEngine::MaskedBrush));
    } else if (!(dirtyFlags & (ZPaintEngine::DirtyHints | ZPaintEngine::DirtyOpacity | ZPaintEngine::DirtyBackgroundMode
                               | ZPaintEngine::DirtyTransform))) {
        // A transform change alone must still decide whether the engine can draw transformed.
        return;
    }

    bool xform = false, complexXform = false;
    if (dirtyFlags & ZPaintEngine::DirtyTransform) {
        xform = !s->deviceTransform.isIdentity();
        complexXform = !s->deviceTransform.isAffine();
    } else if (s->deviceTransform.type() >= ZTransform::TxTranslate) {
        xform = true;
        complexXform = !s->deviceTransform.isAffine();
    }
    const bool patternXform = pattern && (xform || !s->brush.transform().isIdentity()
                                          || !penBrush.transform().isIdentity());

    setBit(ZPaintEngine::AlphaBlend, alpha && lacks(ZPaintEngine::AlphaBlend));
    setBit(ZPaintEngine::LinearGradientFill, linear && lacks(ZPaintEngine::LinearGradientFill));
    setBit(ZPaintEngine::ConicalGradientFill, conical && lacks(ZPaintEngine::ConicalGradientFill));
    setBit(ZPaintEngine::PatternBrush, pattern && lacks(ZPaintEngine::PatternBrush));
    setBit(ZPaintEngine::PatternTransform, patternXform && lacks(ZPaintEngine::PatternTransform));
    setBit(ZPaintEngine::PrimitiveTransform, xform && lacks(ZPaintEngine::PrimitiveTransform));
    setBit(ZPaintEngine::PerspectiveTransform, complexXform && lacks(ZPaintEngine::PerspectiveTransform));
    setBit(ZPaintEngine::ConstantOpacity, s->opacity != 1 && lacks(ZPaintEngine::ConstantOpacity));
    setBit(ZPaintEngine::RadialGradientFill, extRadial || (radial && lacks(ZPaintEngine::RadialGradientFill)));

    if (linear || radial || conical) {
        const int bm = coordinateMode(s->brush), pm = coordinateMode(penBrush);
        const bool stretch = bm == ZGradient::StretchToDeviceMode || pm == ZGradient::StretchToDeviceMode;
        const bool objectBounding = bm == ZGradient::ObjectBoundingMode || pm == ZGradient::ObjectBoundingMode;
        setBit(ZEmulateStretchToDevice, stretch);
        setBit(ZPaintEngine::ObjectBoundingModeGradients,
               objectBounding && lacks(ZPaintEngine::ObjectBoundingModeGradients));
    } else {
        setBit(ZEmulateStretchToDevice, false);
        setBit(ZPaintEngine::ObjectBoundingModeGradients, false);
    }

    setBit(ZEmulateOpaqueBackground,
           s->backgroundMode == Zo::OpaqueMode && (penLeavesGaps(s->pen) || brushLeavesGaps(s->brush)));
}

void ZPainterPrivate::chooseEmulationEngine()
{
    if (!extended)
        return;
    const bool needed = state->backgroundMode == Zo::OpaqueMode
                        || coordinateMode(state->brush) > ZGradient::LogicalMode
                        || coordinateMode(state->pen.brush()) > ZGradient::LogicalMode;
    if (needed && (extended->flags() & ZPaintEngineEx::DoNotEmulate))
        return;
    if (needed && extended != emulationEngine.get()) {
        if (!emulationEngine)
            emulationEngine.reset(new ZEmulationPaintEngine(extended));
        extended = emulationEngine.get();
        extended->setState(state);
    } else if (!needed && emulationEngine && extended == emulationEngine.get()) {
        extended = emulationEngine->realEngine();
    }
}

bool ZPainterPrivate::attachToSharedPainter(ZPainter *q, ZPaintDevice *pdev)
{
    Z_ASSERT_X(q, "ZPainterPrivate::attachToSharedPainter", "q");
    Z_ASSERT_X(pdev, "ZPainterPrivate::attachToSharedPainter", "pdev");
    ZPainter *sp = pdev->sharedPainter();
    if (!sp)
        return false;
    sp->save();
    ZPainterPrivate *shared = sp->d_ptr;
    if (!shared->savedPrivates) {
        shared->savedPrivates = static_cast<ZPainterPrivate **>(std::malloc(sizeof(ZPainterPrivate *) * 4));
        Z_CHECK_PTR(shared->savedPrivates);
        shared->savedPrivatesCapacity = 4;
    } else if (shared->refcount - 1 == shared->savedPrivatesCapacity) {
        shared->savedPrivatesCapacity *= 2;
        shared->savedPrivates = static_cast<ZPainterPrivate **>(
            std::realloc(shared->savedPrivates, sizeof(ZPainterPrivate *) * shared->savedPrivatesCapacity));
        Z_CHECK_PTR(shared->savedPrivates);
    }
    ++shared->refcount;
    shared->savedPrivates[shared->refcount - 2] = q->d_ptr;
    q->d_ptr = shared;

    q->initFrom(pdev);
    ZPoint offset;
    pdev->redirected(&offset);
    offset += shared->engine->coordinateOffset();

    ZPainterState *s = shared->state;
    s->window = ZRect(s->window.x(), s->window.y(), pdev->width(), pdev->height());
    s->viewport = ZRect(s->viewport.x(), s->viewport.y(), pdev->width(), pdev->height());
    if (s->worldMatrixEnabled) {
        s->redirectionTransform = s->deviceTransform * shared->pixelRatioTransform().inverted();
        s->redirectionTransform.translate(-offset.x(), -offset.y());
        s->worldTransform = ZTransform();
        s->worldMatrixEnabled = false;
    } else {
        s->redirectionTransform = ZTransform::fromTranslate(-offset.x(), -offset.y());
    }
    shared->recomputeDeviceTransform();

    ZPaintEnginePrivate *enginePrivate = shared->engine->d_ptr.get();
    if (enginePrivate->currentClipDevice == pdev) {
        enginePrivate->systemStateChanged();
    } else {
        enginePrivate->currentClipDevice = pdev;
        enginePrivate->setSystemTransform(s->deviceTransform);
    }
    return true;
}

void ZPainterPrivate::detachFromSharedPainter(ZPainter *q)
{
    Z_ASSERT_X(q, "ZPainterPrivate::detachFromSharedPainter", "q");
    ZPainterPrivate *shared = q->d_ptr;
    Z_ASSERT_X(shared->refcount > 1, "ZPainterPrivate::detachFromSharedPainter", "refcount > 1");
    --shared->refcount;
    ZPainterPrivate *original = shared->savedPrivates[shared->refcount - 1];
    if (shared->inDestructor) {
        shared->inDestructor = false;
        if (original)
            original->inDestructor = true;
    } else if (!original) {
        original = new ZPainterPrivate(q);
    }
    shared->savedPrivates[shared->refcount - 1] = nullptr;
    q->restore();
    q->d_ptr = original;
    if (shared->emulationEngine) {
        shared->extended = shared->emulationEngine->realEngine();
        shared->emulationEngine.reset();
    }
}

// ---- ZPainter lifecycle

ZPainter::ZPainter() : d_ptr(new ZPainterPrivate(this)) {}

ZPainter::ZPainter(ZPaintDevice *pd) : d_ptr(nullptr)
{
    Z_ASSERT(pd != nullptr);
    d_ptr = new ZPainterPrivate(this);
    if (!ZPainterPrivate::attachToSharedPainter(this, pd))
        begin(pd);
}

ZPainter::~ZPainter()
{
    d_ptr->inDestructor = true;
    if (isActive())
        end();
    else if (d_ptr->refcount > 1)
        ZPainterPrivate::detachFromSharedPainter(this);
    if (d_ptr) {
        d_ptr->inDestructor = false;
        std::free(d_ptr->savedPrivates);
        d_ptr->savedPrivates = nullptr;
    }
    delete d_ptr;
}

ZPaintDevice *ZPainter::device() const
{
    if (isActive() && d_ptr->engine->d_ptr->currentClipDevice)
        return static_cast<ZPaintDevice *>(d_ptr->engine->d_ptr->currentClipDevice);
    return d_ptr->requestedDevice;
}

bool ZPainter::isActive() const
{
    return d_ptr->engine != nullptr;
}

ZPaintEngine *ZPainter::paintEngine() const
{
    return d_ptr->engine;
}

void ZPainter::initFrom(const ZPaintDevice *device)
{
    Z_ASSERT_X(device, "ZPainter::initFrom(const ZPaintDevice *device)", "ZPaintDevice cannot be 0");
    ZPainterPrivate *d = d_ptr;
    if (!d->engine) {
        zWarning("ZPainter::initFrom: Painter not active, aborted");
        return;
    }
    device->initPainter(this);
    if (d->extended) {
        d->extended->penChanged();
    } else if (d->engine) {
        d->engine->setDirty(ZPaintEngine::DirtyPen);
        d->engine->setDirty(ZPaintEngine::DirtyBrush);
        d->engine->setDirty(ZPaintEngine::DirtyFont);
    }
}

bool ZPainter::begin(ZPaintDevice *pd)
{
    Z_ASSERT_X(pd, "ZPainter::begin", "pd");
    ZPainterPrivate *d = d_ptr;
    if (pd->painters > 0) {
        zWarning("ZPainter::begin: A paint device can only be painted by one painter at a time.");
        return false;
    }
    if (d->engine) {
        zWarning("ZPainter::begin: Painter already active");
        return false;
    }
    if (ZPainterPrivate::attachToSharedPainter(this, pd))
        return true;

    ZPaintDevice *originalDevice = pd;
    d->stretchDevice = pd;
    d->requestedDevice = pd;
    ZPoint redirectionOffset;
    if (ZPaintDevice *rpd = pd->redirected(&redirectionOffset))
        pd = rpd;

    if (pd->devType() == DevPixmap)
        static_cast<ZPixmap *>(pd)->detach();
    else if (pd->devType() == DevImage)
        static_cast<ZImage *>(pd)->detach();

    d->engine = pd->paintEngine();
    if (!d->engine) {
        zWarning("ZPainter::begin: Paint device returned engine == 0, type: %d", pd->devType());
        return false;
    }
    d->device = pd;
    d->extended = d->engine->isExtended() ? static_cast<ZPaintEngineEx *>(d->engine) : nullptr;
    if (d->emulationEngine)
        d->emulationEngine.reset(d->extended ? new ZEmulationPaintEngine(d->extended) : nullptr);

    d->state = d->extended ? d->extended->createState(nullptr) : new ZPainterState;
    d->state->painter = this;
    d->stateStack.push_back(d->state);
    d->state->redirectionTransform.translate(-redirectionOffset.x(), -redirectionOffset.y());
    d->state->brushOrigin = ZPointF(0, 0);

    if (d->extended)
        d->extended->setState(d->state);
    else
        d->engine->state = d->state;

    switch (pd->devType()) {
    case DevPixmap: {
        ZPixmap *pm = static_cast<ZPixmap *>(pd);
        if (pm->isNull()) {
            zWarning("ZPainter::begin: Cannot paint on a null pixmap");
            d->resetAfterFailedBegin();
            return false;
        }
        if (pm->depth() == 1) {
            d->state->pen = ZPen(Zo::color1);
            d->state->brush = ZBrush(Zo::color0);
        }
        break;
    }
    case DevImage: {
        ZImage *img = static_cast<ZImage *>(pd);
        if (img->isNull()) {
            zWarning("ZPainter::begin: Cannot paint on a null image");
            d->resetAfterFailedBegin();
            return false;
        }
        if (img->format() == ZImage::Format_Indexed8) {
            zWarning("ZPainter::begin: Cannot paint on an image with the ZImage::Format_Indexed8 format");
            d->resetAfterFailedBegin();
            return false;
        }
        if (img->depth() == 1) {
            d->state->pen = ZPen(Zo::color1);
            d->state->brush = ZBrush(Zo::color0);
        }
        break;
    }
    default:
        break;
    }

    if (d->state->window.width() == 0) {
        d->state->window.setWidth(1024);
        d->state->window.setHeight(1024);
        d->state->viewport.setWidth(1024);
        d->state->viewport.setHeight(1024);
    }

    d->engine->setPaintDevice(pd);
    const bool begun = d->engine->begin(pd);
    if (!begun) {
        zWarning("ZPainter::begin(): Returned false");
        if (d->engine->isActive())
            end();
        else
            d->resetAfterFailedBegin();
        return false;
    }
    d->engine->setActive(begun);

    if (d->requestedDevice->devType() == DevWidget)
        initFrom(d->requestedDevice);
    else
        d->state->layoutDirection = Zo::LayoutDirectionAuto;

    const ZRect systemRect = d->engine->systemRect();
    const int w = systemRect.isEmpty() ? pd->width() : systemRect.width();
    const int h = systemRect.isEmpty() ? pd->height() : systemRect.height();
    d->state->window = ZRect(d->state->window.x(), d->state->window.y(), w, h);
    d->state->viewport = ZRect(d->state->viewport.x(), d->state->viewport.y(), w, h);

    const ZPoint coordinateOffset = d->engine->coordinateOffset();
    d->state->redirectionTransform.translate(-coordinateOffset.x(), -coordinateOffset.y());
    if (!d->state->redirectionTransform.isIdentity())
        d->recomputeDeviceTransform();

    d->state->renderHints = ZPainter::TextAntialiasing;
    ++originalDevice->painters;
    d->state->emulationFlags = 0;
    return true;
}

bool ZPainter::end()
{
    ZPainterPrivate *d = d_ptr;
    if (!d->engine) {
        zWarning("ZPainter::end: Painter not active, aborted");
        d->resetAfterFailedBegin();
        return false;
    }
    if (d->refcount > 1) {
        ZPainterPrivate::detachFromSharedPainter(this);
        return true;
    }

    bool ended = true;
    if (d->engine->isActive()) {
        ended = d->engine->end();
        d->syncEngineState(nullptr);
        --d->requestedDevice->painters;
        if (d->requestedDevice->painters == 0) {
            d->engine->setPaintDevice(nullptr);
            d->engine->setActive(false);
        }
    }
    if (d->stateStack.size() > 1)
        zWarning("ZPainter::end: Painter ended with %d saved states", int(d->stateStack.size()));

    if (d->engine->autoDestruct())
        delete d->engine;
    d->emulationEngine.reset();
    d->extended = nullptr;
    d->resetAfterFailedBegin();
    return ended;
}

void ZPainter::save()
{
    ZPainterPrivate *d = d_ptr;
    if (!d->engine) {
        zWarning("ZPainter::save: Painter not active");
        return;
    }
    if (d->extended) {
        d->state = d->extended->createState(d->stateStack.back());
        d->extended->setState(d->state);
    } else {
        d->syncEngineState(d->state);
        d->state = new ZPainterState(d->stateStack.back());
        d->engine->state = d->state;
    }
    d->stateStack.push_back(d->state);
}

void ZPainter::restore()
{
    ZPainterPrivate *d = d_ptr;
    if (d->stateStack.size() <= 1) {
        zWarning("ZPainter::restore: Unbalanced save/restore");
        return;
    }
    if (!d->engine) {
        zWarning("ZPainter::restore: Painter not active");
        return;
    }
    ZPainterState *old = d->stateStack.back();
    d->stateStack.pop_back();
    d->state = d->stateStack.back();
    d->txinv = false;

    if (d->extended) {
        d->chooseEmulationEngine();
        d->extended->setState(d->state);
        delete old;
        return;
    }

    constexpr uint clipFlags = ZPaintEngine::DirtyClipRegion | ZPaintEngine::DirtyClipPath;
    if (!d->state->clipEntries.isEmpty() && (old->changesSinceSave & clipFlags)) {
        // The engine cannot step back through intersections: reset it and replay the entries.
        old->dirtyFlags = ZPaintEngine::DirtyClipPath;
        old->clipOperation = Zo::NoClip;
        old->clipPath = ZPainterPath();
        d->engine->updateState(*old);
        for (const ZPainterClipEntry &info : d->state->clipEntries) {
            old->deviceTransform = info.transform * d->state->redirectionTransform;
            old->clipOperation = info.operation;
            if (info.kind == ZPainterClipEntry::RectClip) {
                old->dirtyFlags = ZPaintEngine::DirtyClipRegion | ZPaintEngine::DirtyTransform;
                old->clipRegion = ZRegion(info.rect);
            } else if (info.kind == ZPainterClipEntry::RegionClip) {
                old->dirtyFlags = ZPaintEngine::DirtyClipRegion | ZPaintEngine::DirtyTransform;
                old->clipRegion = info.region;
            } else if (info.kind == ZPainterClipEntry::PathClip) {
                old->dirtyFlags = ZPaintEngine::DirtyClipPath | ZPaintEngine::DirtyTransform;
                old->clipPath = info.path;
            } else {
                continue;
            }
            d->engine->updateState(*old);
        }
        d->state->dirtyFlags &= ~clipFlags;
        old->changesSinceSave &= ~clipFlags;
        old->changesSinceSave |= ZPaintEngine::DirtyTransform;
    }
    d->syncEngineState(d->state);
    delete old;
}

void ZPainter::beginNativePainting()
{
    ZPainterPrivate *d = d_ptr;
    if (!d->engine) {
        zWarning("ZPainter::beginNativePainting: Painter not active");
        return;
    }
    if (d->extended)
        d->extended->beginNativePainting();
}

void ZPainter::endNativePainting()
{
    ZPainterPrivate *d = d_ptr;
    if (!d->engine) {
        zWarning("ZPainter::endNativePainting: Painter not active");
        return;
    }
    if (d->extended)
        d->extended->endNativePainting();
    else
        d->engine->syncState();
}

void ZPainter::setLayoutDirection(Zo::LayoutDirection direction)
{
    if (d_ptr->state)
        d_ptr->state->layoutDirection = direction;
}

Zo::LayoutDirection ZPainter::layoutDirection() const
{
    return d_ptr->state ? d_ptr->state->layoutDirection : Zo::LayoutDirectionAuto;
}

void ZPainter::setRedirected(const ZPaintDevice *device, ZPaintDevice *, const ZPoint &)
{
    Z_ASSERT(device != nullptr);
    (void)device;
    zWarning("ZPainter::setRedirected(): ignoring call to deprecated function, use ZWidget::render() instead");
}

ZPaintDevice *ZPainter::redirected(const ZPaintDevice *, ZPoint *)
{
    return nullptr;
}

void ZPainter::restoreRedirected(const ZPaintDevice *)
{
    zWarning("ZPainter::restoreRedirected(): ignoring call to deprecated function, use ZWidget::render() instead");
}

// ---- state setters and getters

void ZPainter::setPen(const ZPen &pen)
{
    ZPainterPrivate *d = d_ptr;
    if (!d->engine) {
        zWarning("ZPainter::setPen: Painter not active");
        return;
    }
    if (d->state->pen == pen)
        return;
    d->state->pen = pen;
    if (d->extended) {
        d->chooseEmulationEngine();
        d->extended->penChanged();
    } else {
        d->dirty(ZPaintEngine::DirtyPen);
    }
}

void ZPainter::setPen(const ZColor &color)
{
    ZPainterPrivate *d = d_ptr;
    if (!d->engine) {
        zWarning("ZPainter::setPen: Painter not active");
        return;
    }
    const ZPen pen(color.isValid() ? color : ZColor(Zo::black));
    if (d->state->pen == pen)
        return;
    d->state->pen = pen;
    if (d->extended)
        d->extended->penChanged();
    else
        d->dirty(ZPaintEngine::DirtyPen);
}

void ZPainter::setPen(Zo::PenStyle style)
{
    ZPainterPrivate *d = d_ptr;
    if (!d->engine) {
        zWarning("ZPainter::setPen: Painter not active");
        return;
    }
    const ZPen pen(style);
    if (d->state->pen == pen)
        return;
    d->state->pen = pen;
    if (d->extended)
        d->extended->penChanged();
    else
        d->dirty(ZPaintEngine::DirtyPen);
}

const ZPen &ZPainter::pen() const
{
    if (!d_ptr->engine) {
        zWarning("ZPainter::pen: Painter not active");
        return d_ptr->inactive().pen;
    }
    return d_ptr->state->pen;
}

void ZPainter::setBrush(const ZBrush &brush)
{
    ZPainterPrivate *d = d_ptr;
    if (!d->engine) {
        zWarning("ZPainter::setBrush: Painter not active");
        return;
    }
    // Identity of the shared data only: comparing gradients or textures would cost more.
    if (d->state->brush.d.get() == brush.d.get())
        return;
    d->state->brush = brush;
    if (d->extended) {
        d->chooseEmulationEngine();
        d->extended->brushChanged();
    } else {
        d->dirty(ZPaintEngine::DirtyBrush);
    }
}

void ZPainter::setBrush(Zo::BrushStyle style)
{
    ZPainterPrivate *d = d_ptr;
    if (!d->engine) {
        zWarning("ZPainter::setBrush: Painter not active");
        return;
    }
    const ZBrush &cur = d->state->brush;
    if (cur.style() == style
        && (style == Zo::NoBrush || (style == Zo::SolidPattern && cur.color() == ZColor(0, 0, 0))))
        return;
    d->state->brush = ZBrush(Zo::black, style);
    if (d->extended)
        d->extended->brushChanged();
    else
        d->dirty(ZPaintEngine::DirtyBrush);
}

const ZBrush &ZPainter::brush() const
{
    if (!d_ptr->engine) {
        zWarning("ZPainter::brush: Painter not active");
        return d_ptr->inactive().brush;
    }
    return d_ptr->state->brush;
}

void ZPainter::setBackground(const ZBrush &brush)
{
    ZPainterPrivate *d = d_ptr;
    if (!d->engine) {
        zWarning("ZPainter::setBackground: Painter not active");
        return;
    }
    d->state->backgroundBrush = brush;
    if (!d->extended)
        d->dirty(ZPaintEngine::DirtyBackground);
}

const ZBrush &ZPainter::background() const
{
    if (!d_ptr->engine) {
        zWarning("ZPainter::background: Painter not active");
        return d_ptr->inactive().brush;
    }
    return d_ptr->state->backgroundBrush;
}

void ZPainter::setBackgroundMode(Zo::BGMode mode)
{
    ZPainterPrivate *d = d_ptr;
    if (!d->engine) {
        zWarning("ZPainter::setBackgroundMode: Painter not active");
        return;
    }
    if (d->state->backgroundMode == mode)
        return;
    d->state->backgroundMode = mode;
    if (d->extended)
        d->chooseEmulationEngine();
    else
        d->dirty(ZPaintEngine::DirtyBackgroundMode);
}

Zo::BGMode ZPainter::backgroundMode() const
{
    if (!d_ptr->engine) {
        zWarning("ZPainter::backgroundMode: Painter not active");
        return Zo::TransparentMode;
    }
    return d_ptr->state->backgroundMode;
}

ZPoint ZPainter::brushOrigin() const
{
    if (!d_ptr->engine) {
        zWarning("ZPainter::brushOrigin: Painter not active");
        return ZPoint();
    }
    return d_ptr->state->brushOrigin.toPoint();
}

void ZPainter::setBrushOrigin(const ZPointF &p)
{
    ZPainterPrivate *d = d_ptr;
    if (!d->engine) {
        zWarning("ZPainter::setBrushOrigin: Painter not active");
        return;
    }
    d->state->brushOrigin = p;
    if (d->extended)
        d->extended->brushOriginChanged();
    else
        d->dirty(ZPaintEngine::DirtyBrushOrigin);
}

void ZPainter::setBrushOrigin(const ZPoint &p)
{
    setBrushOrigin(ZPointF(p));
}

void ZPainter::setBrushOrigin(int x, int y)
{
    setBrushOrigin(ZPointF(x, y));
}

double ZPainter::opacity() const
{
    if (!d_ptr->engine) {
        zWarning("ZPainter::opacity: Painter not active");
        return 1.0;
    }
    return d_ptr->state->opacity;
}

void ZPainter::setOpacity(double opacity)
{
    ZPainterPrivate *d = d_ptr;
    if (!d->engine) {
        zWarning("ZPainter::setOpacity: Painter not active");
        return;
    }
    opacity = opacity < 0 ? 0.0 : (opacity > 1 ? 1.0 : opacity);
    if (opacity == d->state->opacity)
        return;
    d->state->opacity = opacity;
    if (d->extended)
        d->extended->opacityChanged();
    else
        d->dirty(ZPaintEngine::DirtyOpacity);
}

void ZPainter::setCompositionMode(CompositionMode mode)
{
    ZPainterPrivate *d = d_ptr;
    if (!d->engine) {
        zWarning("ZPainter::setCompositionMode: Painter not active");
        return;
    }
    if (d->state->compositionMode == mode)
        return;
    if (d->extended) {
        d->state->compositionMode = mode;
        d->extended->compositionModeChanged();
        return;
    }
    // Modes a legacy engine lacks are refused, never emulated.
    if (mode >= RasterOp_SourceOrDestination) {
        if (!d->engine->hasFeature(ZPaintEngine::RasterOpModes)) {
            zWarning("ZPainter::setCompositionMode: Raster operation modes not supported on device");
            return;
        }
    } else if (mode >= CompositionMode_Plus) {
        if (!d->engine->hasFeature(ZPaintEngine::BlendModes)) {
            zWarning("ZPainter::setCompositionMode: Blend modes not supported on device");
            return;
        }
    } else if (mode != CompositionMode_SourceOver && mode != CompositionMode_Source) {
        if (!d->engine->hasFeature(ZPaintEngine::PorterDuff)) {
            zWarning("ZPainter::setCompositionMode: PorterDuff modes not supported on device");
            return;
        }
    }
    d->state->compositionMode = mode;
    d->dirty(ZPaintEngine::DirtyCompositionMode);
}

ZPainter::CompositionMode ZPainter::compositionMode() const
{
    if (!d_ptr->engine) {
        zWarning("ZPainter::compositionMode: Painter not active");
        return CompositionMode_SourceOver;
    }
    return d_ptr->state->compositionMode;
}

void ZPainter::setRenderHint(RenderHint hint, bool on)
{
    if (hint == Antialiasing && noAntialiasing())
        return;
    setRenderHints(hint, on);
}

void ZPainter::setRenderHints(RenderHints hints, bool on)
{
    ZPainterPrivate *d = d_ptr;
    if (!d->engine) {
        zWarning("ZPainter::setRenderHint: Painter must be active to set rendering hints");
        return;
    }
    if (on)
        d->state->renderHints |= hints;
    else
        d->state->renderHints &= ~hints;
    if (d->extended)
        d->extended->renderHintsChanged();
    else
        d->dirty(ZPaintEngine::DirtyHints);
}

ZPainter::RenderHints ZPainter::renderHints() const
{
    if (!d_ptr->engine)
        return RenderHints();
    return d_ptr->state->renderHints;
}

ZPainter::PixmapFragment ZPainter::PixmapFragment::create(const ZPointF &pos, const ZRectF &sourceRect,
                                                          double scaleX, double scaleY, double rotation,
                                                          double opacity)
{
    PixmapFragment f = {pos.x(),  pos.y(), sourceRect.x(), sourceRect.y(), sourceRect.width(),
                        sourceRect.height(), scaleX, scaleY, rotation, opacity};
    return f;
}
