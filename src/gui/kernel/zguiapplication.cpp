#include "gui/kernel/zguiapplication_p.h"

#include "corelib/global/zglobal.h"

#include <cmath>
#include <new>

namespace {
std::atomic<ZGuiApplicationPrivate *> guiApplicationSelf{nullptr};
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
}

ZGuiApplicationPrivate *ZGuiApplicationPrivate::instance()
{
    return guiApplicationSelf.load(std::memory_order_acquire);
}

bool ZGuiApplicationPrivate::setGamma(double gamma)
{
    std::lock_guard<std::mutex> lock(m_gammaMutex);
    if (m_gammaTables.load(std::memory_order_relaxed))
        return false;
    m_gamma = gamma;
    return true;
}

const ZGammaTables *ZGuiApplicationPrivate::gammaTables()
{
    if (ZGammaTables *t = m_gammaTables.load(std::memory_order_acquire))
        return t;
    std::lock_guard<std::mutex> lock(m_gammaMutex);
    if (ZGammaTables *t = m_gammaTables.load(std::memory_order_relaxed))
        return t;
    ZGammaTables *t = new (std::nothrow) ZGammaTables;
    if (!t)
        return nullptr;
    const double g = m_gamma;
    for (int c = 0; c < 256; ++c) {
        const double v = c / 255.0;
        t->gamma[c] = (unsigned char)zRound(255 * std::pow(v, g));
        t->inverseGamma[c] = (unsigned char)zRound(255 * std::pow(v, 1 / g));
        t->toLinear[c] = (unsigned short)zRound(2047 * std::pow(v, 2.31));
    }
    for (int i = 0; i < 2048; ++i)
        t->fromLinear[i] = (unsigned char)zRound(255 * std::pow(i / 2047.0, 1 / 2.31));
    m_gammaTables.store(t, std::memory_order_release);
    return t;
}
