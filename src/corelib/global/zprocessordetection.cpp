#include "corelib/global/zprocessordetection_p.h"

#include "corelib/text/zbytearray.h"

std::atomic<zuint32> zo_cpu_features{0};

namespace {

// One table, in bit order; each name carries the leading space that the
// ZO_NO_CPU_FEATURE match relies on.
const char *const featureNames[] = {
    " iwmmxt", " neon", " sse2", " sse3", " ssse3", " sse4.1", " sse4.2", " avx", " avx2", " hle", " rtm"
};

} // namespace

zuint32 zo_disabledCpuFeatures(const ZByteArray &value)
{
    zuint32 disabled = 0;
    if (value.isEmpty())
        return disabled;
    ZByteArray text(" ");
    text += value;
    for (size_t i = 0; i < sizeof featureNames / sizeof featureNames[0]; ++i) {
        if (text.contains(featureNames[i]))
            disabled |= 1u << i;
    }
    return disabled;
}

void zDetectCpuFeatures()
{
    // This platform reports no processor features.
    zuint32 features = 0;
    features &= ~zo_disabledCpuFeatures(zgetenv("ZO_NO_CPU_FEATURE"));
    zo_cpu_features.store(features | ZoCpuFeaturesDetected, std::memory_order_relaxed);
}
