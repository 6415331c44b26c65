#include "corelib/global/zprocessordetection.h"

#include "corelib/kernel/zenvironment_p.h"

#include <string>
#include <vector>

std::atomic<zuint32> zo_cpu_features{0};

namespace {

// One table, in bit order; each name carries the leading space that the
// ZO_NO_CPU_FEATURE match relies on.
const char *const featureNames[] = {
    " iwmmxt", " neon", " sse2", " sse3", " ssse3", " sse4.1", " sse4.2", " avx", " avx2", " hle", " rtm"
};

std::string environmentValue(const char *name)
{
    size_t size = 0;
    if (zo_getenv_s(&size, nullptr, 0, name) != 34 || size == 0)
        return std::string();
    std::vector<char> buffer(size);
    if (zo_getenv_s(&size, buffer.data(), buffer.size(), name) != 0)
        return std::string();
    return std::string(buffer.data());
}

} // namespace

void zDetectCpuFeatures()
{
    // This platform reports no processor features.
    zuint32 features = 0;

    const std::string disable = environmentValue("ZO_NO_CPU_FEATURE");
    if (!disable.empty()) {
        const std::string text = " " + disable;
        for (size_t i = 0; i < sizeof featureNames / sizeof featureNames[0]; ++i) {
            if (text.find(featureNames[i]) != std::string::npos)
                features &= ~(1u << i);
        }
    }
    zo_cpu_features.store(features | ZoCpuFeaturesDetected, std::memory_order_relaxed);
}
