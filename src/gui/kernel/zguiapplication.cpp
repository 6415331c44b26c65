#include "gui/kernel/zguiapplication_p.h"

#include "corelib/global/zglobal.h"
#include "gui/kernel/zplatformintegration_p.h"
#include "gui/painting/zdrawhelper_p.h"

#include <cmath>
#include <new>

namespace {
std::atomic<ZGuiApplicationPrivate *> guiApplicationSelf{nullptr};
std::atomic<int> layoutDirectionValue{Zo::LeftToRight};
}

ZGuiApplicationPrivate::ZGuiApplicationPrivate()
{
    guiApplicationSelf.store(this, std::memory_order_release);
}

ZGuiApplicationPrivate::~ZGuiApplicationPrivate()
{
    ZGuiApplicationPrivate *self = this;
    guiApplicationSelf.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
    delete m_gammaTables.load(std::memory_order_acquire);
    delete m_platformIntegration;
}

ZGuiApplicationPrivate *ZGuiApplicationPrivate::instance()
{
    return guiApplicationSelf.load(std::memory_order_acquire);
}

ZPlatformIntegration *ZGuiApplicationPrivate::platformIntegration()
{
    ZGuiApplicationPrivate *self = instance();
    return self ? self->m_platformIntegration : nullptr;
}

void ZGuiApplicationPrivate::setPlatformIntegration(ZPlatformIntegration *integration)
{
    if (integration == m_platformIntegration)
        return;
    delete m_platformIntegration;
    m_platformIntegration = integration;
}

void ZGuiApplicationPrivate::init()
{
    // No plug-ins are loaded yet: the base integration serves every application.
    if (!m_platformIntegration)
        m_platformIntegration = new ZPlatformIntegration;
    drawHelperInit();
}

void (*ZGuiApplicationPrivate::drawHelperInit)() = zo_initDrawHelpers;

Zo::Alignment ZGuiApplicationPrivate::visualAlignment(Zo::LayoutDirection direction,
                                                      Zo::Alignment alignment)
{
    if (!(alignment & Zo::AlignHorizontal_Mask))
        alignment |= Zo::AlignLeft;
    if (!(alignment & Zo::AlignAbsolute) && (alignment & (Zo::AlignLeft | Zo::AlignRight))) {
        if (direction == Zo::RightToLeft)
            alignment ^= (Zo::AlignLeft | Zo::AlignRight);
        alignment |= Zo::AlignAbsolute;
    }
    return alignment;
}

// The application object

ZGuiApplication::ZGuiApplication(int &argc, char **argv, int flags)
    : ZCoreApplication(argc, argv, flags), d_gui(new ZGuiApplicationPrivate)
{
    d_gui->init();
}

ZGuiApplication::~ZGuiApplication()
{
    delete d_gui;
}

ZGuiApplication *ZGuiApplication::instance()
{
    return ZGuiApplicationPrivate::instance() ? static_cast<ZGuiApplication *>(ZCoreApplication::instance())
                                              : nullptr;
}

ZScreen *ZGuiApplication::primaryScreen()
{
    return nullptr;
}

void ZGuiApplication::setLayoutDirection(Zo::LayoutDirection direction)
{
    layoutDirectionValue.store(direction, std::memory_order_relaxed);
}

Zo::LayoutDirection ZGuiApplication::layoutDirection()
{
    return Zo::LayoutDirection(layoutDirectionValue.load(std::memory_order_relaxed));
}

bool ZGuiApplicationPrivate::setGamma(double gamma)
{
    if (m_gammaTables.load(std::memory_order_acquire))
        return false;
    m_gamma.store(gamma, std::memory_order_relaxed);
    return true;
}

const ZDrawHelperGammaTables *ZGuiApplicationPrivate::gammaTables()
{
    if (ZDrawHelperGammaTables *t = m_gammaTables.load(std::memory_order_acquire))
        return t;
    ZDrawHelperGammaTables *t =
            new (std::nothrow) ZDrawHelperGammaTables(m_gamma.load(std::memory_order_relaxed));
    if (!t)
        return nullptr;
    ZDrawHelperGammaTables *installed = nullptr;
    if (!m_gammaTables.compare_exchange_strong(installed, t, std::memory_order_acq_rel,
                                               std::memory_order_acquire)) {
        delete t;
        return installed;
    }
    return t;
}

ZDrawHelperGammaTables::ZDrawHelperGammaTables(double smoothingGamma)
{
    const double grayGamma = 2.31;
    for (int c = 0; c < 256; ++c)
        toLinear[c] = (unsigned int)zRound(2047 * std::pow(c / 255.0, grayGamma));
    for (int i = 0; i < 2048; ++i)
        fromLinear[i] = (unsigned char)zRound(255 * std::pow(i / 2047.0, 1 / grayGamma));
    refresh(smoothingGamma);
}

void ZDrawHelperGammaTables::refresh(double smoothingGamma)
{
    for (int c = 0; c < 256; ++c) {
        const double v = c / 255.0;
        gamma[c] = (unsigned char)zRound(255 * std::pow(v, smoothingGamma));
        inverseGamma[c] = (unsigned char)zRound(255 * std::pow(v, 1 / smoothingGamma));
    }
}
