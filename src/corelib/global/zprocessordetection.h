#ifndef ZPROCESSORDETECTION_H
#define ZPROCESSORDETECTION_H

#include "corelib/global/zglobal.h"

#include <atomic>

// Processor features other libraries test before choosing optimised code paths.
// 0 means "not yet detected"; after detection bit 31 is always set.
enum CpuFeatures : zuint32 {
    IWMMXT = 0x1, NEON = 0x2, SSE2 = 0x4, SSE3 = 0x8, SSSE3 = 0x10, SSE4_1 = 0x20,
    SSE4_2 = 0x40, AVX = 0x80, AVX2 = 0x100, HLE = 0x200, RTM = 0x400,
    ZoCpuFeaturesDetected = 0x80000000u
};

extern Z_CORE_EXPORT std::atomic<zuint32> zo_cpu_features;
Z_CORE_EXPORT void zDetectCpuFeatures();

inline zuint32 zCpuFeatures()
{
    zuint32 features = zo_cpu_features.load(std::memory_order_relaxed);
    if (Z_UNLIKELY(features == 0)) {
        zDetectCpuFeatures();
        features = zo_cpu_features.load(std::memory_order_relaxed);
        Z_ASSUME(features != 0);
    }
    return features;
}

inline bool zCpuHasFeature(CpuFeatures feature) { return (zCpuFeatures() & feature) != 0; }

#endif // ZPROCESSORDETECTION_H
