#ifndef ZLOGGING_H
#define ZLOGGING_H

#include "corelib/global/zglobal.h"

class ZString;
class ZLoggingCategory;
class ZDebug;
class ZNoDebug;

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

// The printf forms format with ZString::vsprintf. The category forms test the
// category's flag before anything is formatted. The stream forms always build a stream
// (declared in zdebug.h) and only keep it silent when the category is off.
class Z_CORE_EXPORT ZMessageLogger
{
    Z_DISABLE_COPY(ZMessageLogger)
public:
    typedef const ZLoggingCategory &(*CategoryFunction)();

    constexpr ZMessageLogger() : context() {}
    constexpr ZMessageLogger(const char *file, int line, const char *function)
        : context(file, line, function, "default") {}
    constexpr ZMessageLogger(const char *file, int line, const char *function, const char *category)
        : context(file, line, function, category) {}

    void debug(const char *msg, ...) const __attribute__((format(printf, 2, 3)));
    void debug(const ZLoggingCategory &cat, const char *msg, ...) const __attribute__((format(printf, 3, 4)));
    void debug(CategoryFunction catFunc, const char *msg, ...) const __attribute__((format(printf, 3, 4)));
    void noDebug(const char *, ...) const __attribute__((format(printf, 2, 3))) {}
    void warning(const char *msg, ...) const __attribute__((format(printf, 2, 3)));
    void warning(const ZLoggingCategory &cat, const char *msg, ...) const __attribute__((format(printf, 3, 4)));
    void warning(CategoryFunction catFunc, const char *msg, ...) const __attribute__((format(printf, 3, 4)));
    void critical(const char *msg, ...) const __attribute__((format(printf, 2, 3)));
    void critical(const ZLoggingCategory &cat, const char *msg, ...) const __attribute__((format(printf, 3, 4)));
    void critical(CategoryFunction catFunc, const char *msg, ...) const __attribute__((format(printf, 3, 4)));
    // Ends the process unless the debug report is told to ignore the message.
    void fatal(const char *msg, ...) const noexcept __attribute__((format(printf, 2, 3)));

    ZDebug debug() const;
    ZDebug debug(const ZLoggingCategory &cat) const;
    ZDebug debug(CategoryFunction catFunc) const;
    ZDebug warning() const;
    ZDebug warning(const ZLoggingCategory &cat) const;
    ZDebug warning(CategoryFunction catFunc) const;
    ZDebug critical() const;
    ZDebug critical(const ZLoggingCategory &cat) const;
    ZDebug critical(CategoryFunction catFunc) const;
    ZNoDebug noDebug() const noexcept;

private:
    static ZDebug messageStream(ZoMsgType type, const ZMessageLogContext &context, const char *category,
                                bool enabled);
    ZMessageLogContext context;
};

typedef void (*ZtMessageHandler)(ZoMsgType, const ZMessageLogContext &, const ZString &);
typedef void (*ZtMsgHandler)(ZoMsgType, const char *);

// Both return the previous handler; null restores the default one.
Z_CORE_EXPORT ZtMessageHandler zInstallMessageHandler(ZtMessageHandler handler);
Z_CORE_EXPORT ZtMsgHandler zInstallMsgHandler(ZtMsgHandler handler);

// Has no effect when ZO_MESSAGE_PATTERN was set before the first message.
Z_CORE_EXPORT void zSetMessagePattern(const ZString &pattern);
// One line laid out with the message pattern, with its line break.
Z_CORE_EXPORT ZString zMessageFormatString(ZoMsgType type, const ZMessageLogContext &context, const ZString &str);
// Hands the message to the handler, then ends the process when the type is fatal here.
Z_CORE_EXPORT void zo_message_output(ZoMsgType type, const ZMessageLogContext &context, const ZString &message);

// A critical message followed by the text of the last system error (or of code).
Z_CORE_EXPORT void zErrnoWarning(const char *msg, ...);
Z_CORE_EXPORT void zErrnoWarning(int code, const char *msg, ...);

Z_CORE_EXPORT bool zWinLogToStderr();

#define zDebug ZMessageLogger(__FILE__, __LINE__, Z_FUNC_INFO).debug
#define zWarning ZMessageLogger(__FILE__, __LINE__, Z_FUNC_INFO).warning
#define zCritical ZMessageLogger(__FILE__, __LINE__, Z_FUNC_INFO).critical
#define zFatal ZMessageLogger(__FILE__, __LINE__, Z_FUNC_INFO).fatal

#endif // ZLOGGING_H
