#include "corelib/kernel/zenvironment_p.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <string>

#include <unistd.h> // environ

namespace {

// The environment the process started with, every variable with a non-empty value:
// the table holds no empty values, so one set to "" there counts as absent here too.
std::map<std::string, std::string> startEnvironment()
{
    std::map<std::string, std::string> values;
    for (char **entry = environ; entry && *entry; ++entry) {
        const char *equals = std::strchr(*entry, '=');
        if (!equals || equals == *entry || !equals[1])
            continue;
        std::string value(equals + 1);
        value.push_back('\0');
        // Of two entries with one name the first wins, as getenv finds it.
        values.emplace(std::string(*entry, size_t(equals - *entry)), std::move(value));
    }
    return values;
}

// Values keep their terminating NUL as part of the content, so a value of n
// characters is stored with length n + 1. Seeded once, at first use.
struct EnvironmentTable
{
    std::mutex mutex; // read lazily from any thread; also orders setenv/unsetenv
    std::map<std::string, std::string> values = startEnvironment();
};

EnvironmentTable &table()
{
    static EnvironmentTable t;
    return t;
}

// Calls use(value) with the stored value (NUL included) under the table's lock, so
// a reader that sizes and copies cannot see two different values; false if absent.
template <typename Use>
bool withValue(const char *name, Use use)
{
    EnvironmentTable &t = table();
    std::lock_guard<std::mutex> locker(t.mutex);
    const auto it = t.values.find(name ? std::string(name) : std::string());
    if (it == t.values.end())
        return false;
    use(it->second);
    return true;
}

} // namespace

int zo_getenv_s(size_t *requiredSize, char *buffer, size_t bufferSize, const char *name)
{
    if (!requiredSize)
        return 22;
    int result = 0;
    const bool found = withValue(name, [&](const std::string &value) {
        if (bufferSize < value.size()) {
            *requiredSize = value.size();
            result = 34;
        } else {
            std::memcpy(buffer, value.data(), value.size());
        }
    });
    if (!found) {
        if (buffer)
            buffer[0] = '\0';
        return 2;
    }
    return result;
}

int zo_putenv_s(const char *name, const char *value)
{
    // Refused before anything changes: the process environment could not hold it.
    if (!name || !*name || std::strchr(name, '='))
        return EINVAL;
    EnvironmentTable &t = table();
    std::lock_guard<std::mutex> locker(t.mutex);
    // The process environment follows the table so that child processes see it; it
    // is written first, so a refusal leaves both unchanged.
    if (!value || !*value) {
        if (::unsetenv(name) != 0)
            return errno;
        t.values.erase(name);
        return 0;
    }
    if (::setenv(name, value, 1) != 0)
        return errno;
    std::string stored(value);
    stored.push_back('\0');
    t.values[name] = std::move(stored);
    return 0;
}

void zo_tzset()
{
    ::tzset();
}

// ---- the framework's environment accessors, over the table above -------------------

#include "corelib/text/zbytearray.h"

ZByteArray zgetenv(const char *varName)
{
    // Sized and copied under one hold of the table: a concurrent zputenv cannot
    // change the value between the two, which would tear it.
    ZByteArray buffer;
    withValue(varName, [&](const std::string &value) {
        Z_ASSERT(!value.empty() && value.back() == '\0');
        buffer = ZByteArray(value.data(), int(value.size()) - 1);
    });
    return buffer;
}

bool zEnvironmentVariableIsEmpty(const char *varName) noexcept
{
    size_t dummy = 0;
    char buffer = '\0';
    return zo_getenv_s(&dummy, &buffer, 1, varName) != 34;
}

bool zEnvironmentVariableIsSet(const char *varName) noexcept
{
    size_t requiredSize = 0;
    zo_getenv_s(&requiredSize, nullptr, 0, varName);
    return requiredSize != 0;
}

bool zputenv(const char *varName, const ZByteArray &value)
{
    // The value is stored up to its first NUL.
    return zo_putenv_s(varName, value.constData()) == 0;
}

bool zunsetenv(const char *varName)
{
    return zo_putenv_s(varName, "") == 0;
}
