#ifndef ZLOGGING_H
#define ZLOGGING_H

#include "corelib/global/zglobal.h"

// Every diagnostic of the framework passes through a ZMessageLogger that carries the
// call site's file, line, function signature and category.
enum ZoMsgType : zint32 { ZtDebugMsg = 0, ZtWarningMsg = 1, ZtCriticalMsg = 2, ZtFatalMsg = 3, ZtSystemMsg = ZtCriticalMsg };

class ZMessageLogContext
{
public:
    constexpr ZMessageLogContext() noexcept
        : version(1), line(0), file(nullptr), function(nullptr), category(nullptr) {}
    constexpr ZMessageLogContext(const char *fileName, int lineNumber, const char *functionName, const char *categoryName) noexcept
        : version(1), line(lineNumber), file(fileName), function(functionName), category(categoryName) {}

    // Copies where the message came from; the version stays.
    void copy(const ZMessageLogContext &other) noexcept
    {
        category = other.category;
        file = other.file;
        line = other.line;
        function = other.function;
    }

    int version;
    int line;
    const char *file;
    const char *function;
    const char *category;

private:
    friend class ZMessageLogger;
};

class Z_CORE_EXPORT ZMessageLogger
{
    Z_DISABLE_COPY(ZMessageLogger)
public:
    constexpr ZMessageLogger() : context() {}
    constexpr ZMessageLogger(const char *file, int line, const char *function)
        : context(file, line, function, "default") {}
    constexpr ZMessageLogger(const char *file, int line, const char *function, const char *category)
        : context(file, line, function, category) {}

    void debug(const char *msg, ...) const __attribute__((format(printf, 2, 3)));
    void noDebug(const char *, ...) const __attribute__((format(printf, 2, 3))) {}
    void warning(const char *msg, ...) const __attribute__((format(printf, 2, 3)));
    void critical(const char *msg, ...) const __attribute__((format(printf, 2, 3)));
    // Ends the process unless the debug report is told to ignore the message.
    void fatal(const char *msg, ...) const noexcept __attribute__((format(printf, 2, 3)));

private:
    ZMessageLogContext context;
};

#define zDebug ZMessageLogger(__FILE__, __LINE__, Z_FUNC_INFO).debug
#define zWarning ZMessageLogger(__FILE__, __LINE__, Z_FUNC_INFO).warning
#define zCritical ZMessageLogger(__FILE__, __LINE__, Z_FUNC_INFO).critical
#define zFatal ZMessageLogger(__FILE__, __LINE__, Z_FUNC_INFO).fatal

#endif // ZLOGGING_H
