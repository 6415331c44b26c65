#ifndef ZGUIAPPLICATION_P_H
#define ZGUIAPPLICATION_P_H

#include "gui/kernel/zguiapplication.h"
#include "gui/kernel/zguiglobal.h"

#include <atomic>

class ZPlatformIntegration;

// Lookup tables for gamma-correct glyph blending: a configurable smoothing gamma on 8-bit values
// and a fixed gray gamma of 2.31 into an 11-bit linear range and back.
struct Z_GUI_EXPORT ZDrawHelperGammaTables
{
    explicit ZDrawHelperGammaTables(double smoothingGamma);
    // Refills the two smoothing tables; the gray-gamma pair does not depend on it.
    void refresh(double smoothingGamma);

    unsigned char gamma[256];        // 255 * (c / 255)^g
    unsigned char inverseGamma[256]; // 255 * (c / 255)^(1 / g)
    unsigned int toLinear[256];      // 2047 * (c / 255)^2.31
    unsigned char fromLinear[2048];  // 255 * (i / 2047)^(1 / 2.31)
};

// The GUI application's private record. While one exists it is the instance; the application
// object that owns it completes the rest.
class Z_GUI_EXPORT ZGuiApplicationPrivate
{
public:
    ZGuiApplicationPrivate();
    ~ZGuiApplicationPrivate();
    ZGuiApplicationPrivate(const ZGuiApplicationPrivate &) = delete;
    ZGuiApplicationPrivate &operator=(const ZGuiApplicationPrivate &) = delete;

    static ZGuiApplicationPrivate *instance();

    // The running application's integration, or null without one.
    static ZPlatformIntegration *platformIntegration();
    // Creates the base integration when none is set and prepares the drawing helpers; the
    // application object calls it once at start-up.
    void init();
    // Owned from here on; replaces (and deletes) the previous one.
    void setPlatformIntegration(ZPlatformIntegration *integration);
    // What init calls to prepare the drawing helpers; tests count the calls through it.
    static void (*drawHelperInit)();

    // Makes left and right absolute for a direction; adds AlignLeft when no horizontal bit is set.
    static Zo::Alignment visualAlignment(Zo::LayoutDirection direction, Zo::Alignment alignment);

    double gamma() const { return m_gamma.load(std::memory_order_relaxed); }
    // The tables keep the value they were built from: false once they exist.
    bool setGamma(double gamma);

    // Built on the first call and kept; null only when they cannot be built. Racing first calls
    // each build a set and install it with a compare-and-set; the losers drop theirs.
    const ZDrawHelperGammaTables *gammaTables();

private:
    ZPlatformIntegration *m_platformIntegration = nullptr;
    std::atomic<double> m_gamma{1.0};
    std::atomic<ZDrawHelperGammaTables *> m_gammaTables{nullptr};
};

#endif
