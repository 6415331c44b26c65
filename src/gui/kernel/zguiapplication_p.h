#ifndef ZGUIAPPLICATION_P_H
#define ZGUIAPPLICATION_P_H

#include "gui/kernel/zguiglobal.h"

#include <atomic>
#include <mutex>

// Lookup tables for gamma-correct blending, built once from the application's gamma value.
struct ZGammaTables
{
    unsigned char gamma[256];         // 255 * (c / 255)^gamma
    unsigned char inverseGamma[256];  // 255 * (c / 255)^(1 / gamma)
    unsigned short toLinear[256];     // 2047 * (c / 255)^2.31
    unsigned char fromLinear[2048];   // 255 * (i / 2047)^(1 / 2.31)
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

    double gamma() const { return m_gamma; }
    // The tables keep the value they were built from: false once they exist.
    bool setGamma(double gamma);

    // Built on the first call and kept; null only when they cannot be built.
    const ZGammaTables *gammaTables();

private:
    double m_gamma = 1.0;
    std::atomic<ZGammaTables *> m_gammaTables{nullptr};
    std::mutex m_gammaMutex;
};

#endif
