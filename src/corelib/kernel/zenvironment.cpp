#include "corelib/kernel/zenvironment_p.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

// Values keep their terminating NUL as part of the content, so a value of n
// characters is stored with length n + 1.
struct EnvironmentTable
{
    std::mutex mutex; // read lazily from any thread
    std::map<std::string, std::string> values;
};

EnvironmentTable &table()
{
    static EnvironmentTable t;
    return t;
}

} // namespace

int zo_getenv_s(size_t *requiredSize, char *buffer, size_t bufferSize, const char *name)
{
    if (!requiredSize)
        return 22;
    EnvironmentTable &t = table();
    std::lock_guard<std::mutex> locker(t.mutex);
    const auto it = t.values.find(name ? std::string(name) : std::string());
    if (it == t.values.end()) {
        if (buffer)
            buffer[0] = '\0';
        return 2;
    }
    const std::string &value = it->second;
    if (bufferSize < value.size()) {
        *requiredSize = value.size();
        return 34;
    }
    std::memcpy(buffer, value.data(), value.size());
    return 0;
}

int zo_putenv_s(const char *name, const char *value)
{
    EnvironmentTable &t = table();
    std::lock_guard<std::mutex> locker(t.mutex);
    const std::string key = name ? name : "";
    if (!value || !*value) {
        t.values.erase(key);
        return 0;
    }
    std::string stored(value);
    stored.push_back('\0');
    t.values[key] = std::move(stored);
    return 0;
}

void zo_tzset()
{
}
