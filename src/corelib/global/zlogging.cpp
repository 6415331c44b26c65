// The message logger.
//
//  1. A message is (type, context, text). Messages of the default category are first
//     filtered by the default logging category; then the installed handler gets them.
//  2. A handler that logs from inside itself does not recurse: the inner message goes
//     to standard error unformatted.
//  3. While an exception propagates nothing is allocated: the text is formatted into a
//     fixed buffer and written to the debugger output directly.
//  4. The message pattern is parsed once into tokens; placeholder tokens are the
//     constants below and are compared by address.
//  5. Fatal messages, and warnings or critical messages that ZO_FATAL_WARNINGS or
//     ZO_FATAL_CRITICALS declare fatal, end the process through the debug report.

#include "corelib/global/zlogging.h"
#include "corelib/global/zlogging_p.h"

#include "corelib/global/zglobalstatic.h"
#include "corelib/io/zloggingcategory.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/thread/zatomic.h"
#include "corelib/thread/zmutex.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"
#include "platform/debugoutput.h"
#include "platform/debugreport.h"

#include <atomic>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <pthread.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// --- fatal levels ---

// Each variable is read on the first question about its type and kept for the process;
// concurrent first reads store the same answer.
bool fatalLevel(std::atomic<int> &cache, const char *variable)
{
    int level = cache.load(std::memory_order_relaxed);
    if (level < 0) {
        level = zEnvironmentVariableIsEmpty(variable) ? 0 : 1;
        cache.store(level, std::memory_order_relaxed);
    }
    return level != 0;
}

bool isFatal(ZoMsgType type)
{
    static std::atomic<int> fatalWarnings{-1};
    static std::atomic<int> fatalCriticals{-1};
    switch (type) {
    case ZtFatalMsg:
        return true;
    case ZtCriticalMsg:
        return fatalLevel(fatalCriticals, "ZO_FATAL_CRITICALS");
    case ZtWarningMsg:
        return fatalLevel(fatalWarnings, "ZO_FATAL_WARNINGS");
    default:
        return false;
    }
}

// The file name as the debug report takes it: at most 255 bytes, the start elided.
void elide(const char *text, char (&out)[256])
{
    const size_t space = sizeof out;
    const size_t len = text ? strlen(text) : 0;
    if (len + 1 > space) {
        memcpy(out, "...", 3);
        memcpy(out + 3, text + len - (space - 4), space - 4);
        out[space - 1] = 0;
    } else {
        if (len)
            memcpy(out, text, len);
        out[len] = 0;
    }
}

// Returns only when the debug report was told to ignore the message.
void endProcess(const char *file, int line, const char *message, bool canIgnore)
{
    char fileName[256];
    elide(file, fileName);
    const int oldMode = zp::crtSetReportMode(zp::ReportError, zp::ReportModeWindow);
    zp::crtSetReportMode(zp::ReportError, oldMode);
    const int answer = zp::crtDbgReport(zp::ReportError, fileName, line, ZO_VERSION_STR, message);
    if (canIgnore && answer == 0 && (oldMode & zp::ReportModeWindow))
        return;
    if (answer == 1)
        std::raise(SIGTRAP);
    std::exit(1);
}

void endProcess(const ZMessageLogContext &context, const ZString &message)
{
    endProcess(context.file, context.line, message.toUtf8().constData(), true);
}

// --- message pattern ---

const char typeTokenC[] = "%{type}";
const char categoryTokenC[] = "%{category}";
const char messageTokenC[] = "%{message}";
const char fileTokenC[] = "%{file}";
const char lineTokenC[] = "%{line}";
const char functionTokenC[] = "%{function}";
const char pidTokenC[] = "%{pid}";
const char appnameTokenC[] = "%{appname}";
const char threadidTokenC[] = "%{threadid}";
const char ifCategoryTokenC[] = "%{if-category}";
const char ifDebugTokenC[] = "%{if-debug}";
const char ifWarningTokenC[] = "%{if-warning}";
const char ifCriticalTokenC[] = "%{if-critical}";
const char ifFatalTokenC[] = "%{if-fatal}";
const char endifTokenC[] = "%{endif}";
const char emptyTokenC[] = "";

const char *const placeholders[] = {
    typeTokenC, categoryTokenC, messageTokenC, fileTokenC, lineTokenC, functionTokenC, pidTokenC,
    appnameTokenC, threadidTokenC, ifCategoryTokenC, ifDebugTokenC, ifWarningTokenC, ifCriticalTokenC,
    ifFatalTokenC, endifTokenC
};

const char defaultPattern[] = "%{if-category}%{category}: %{endif}%{message}";

struct MessagePattern
{
    MessagePattern();
    void setPattern(const ZString &pattern);

    std::vector<const char *> tokens;       // null-terminated
    std::vector<std::unique_ptr<char[]>> literals;
    bool fromEnvironment;
};

ZBasicMutex g_patternMutex;

MessagePattern::MessagePattern() : fromEnvironment(false)
{
    const ZString envPattern = ZString::fromLocal8Bit(zgetenv("ZO_MESSAGE_PATTERN"));
    if (envPattern.isEmpty()) {
        setPattern(ZString::fromLatin1(defaultPattern));
    } else {
        setPattern(envPattern);
        fromEnvironment = true;
    }
}

void MessagePattern::setPattern(const ZString &pattern)
{
    tokens.clear();
    literals.clear();

    std::vector<std::u16string> lexemes;
    std::u16string lexeme;
    bool inPlaceholder = false;
    const ushort *uc = pattern.utf16();
    const int length = pattern.size();
    for (int i = 0; i < length; ++i) {
        const char16_t c = char16_t(uc[i]);
        if (c == u'%' && !inPlaceholder && i + 1 < length && uc[i + 1] == '{') {
            if (!lexeme.empty()) {
                lexemes.push_back(lexeme);
                lexeme.clear();
            }
            inPlaceholder = true;
        }
        lexeme.push_back(c);
        if (c == u'}' && inPlaceholder) {
            lexemes.push_back(lexeme);
            lexeme.clear();
            inPlaceholder = false;
        }
    }
    if (!lexeme.empty())
        lexemes.push_back(lexeme);

    std::string errors;
    bool inIf = false;
    bool nestingError = false;
    for (const std::u16string &lex : lexemes) {
        std::string latin1;
        latin1.reserve(lex.size());
        for (char16_t c : lex)
            latin1.push_back(char(c)); // as Latin-1: the low byte
        const bool isPlaceholder = lex.size() >= 3 && lex[0] == u'%' && lex[1] == u'{' && lex.back() == u'}';
        if (!isPlaceholder) {
            std::unique_ptr<char[]> copy(new char[latin1.size() + 1]);
            memcpy(copy.get(), latin1.c_str(), latin1.size() + 1);
            tokens.push_back(copy.get());
            literals.push_back(std::move(copy));
            continue;
        }
        const char *token = nullptr;
        for (const char *p : placeholders) {
            if (latin1 == p) {
                token = p;
                break;
            }
        }
        if (!token) {
            tokens.push_back(emptyTokenC);
            errors += "ZO_MESSAGE_PATTERN: Unknown placeholder " + ZString(reinterpret_cast<const ZChar *>(lex.data()),
                                                                           int(lex.size())).toStdString() + "\n";
            continue;
        }
        if (token == ifCategoryTokenC || token == ifDebugTokenC || token == ifWarningTokenC
            || token == ifCriticalTokenC || token == ifFatalTokenC) {
            if (inIf)
                nestingError = true;
            inIf = true;
        } else if (token == endifTokenC) {
            if (!inIf && !nestingError)
                errors += "ZO_MESSAGE_PATTERN: %{endif} without an %{if-*}\n";
            inIf = false;
        }
        tokens.push_back(token);
    }
    if (nestingError)
        errors += "ZO_MESSAGE_PATTERN: %{if-*} cannot be nested\n";
    else if (inIf)
        errors += "ZO_MESSAGE_PATTERN: missing %{endif}\n";
    tokens.push_back(nullptr);

    if (!errors.empty())
        zp::outputDebugString(errors.c_str());
}

Z_GLOBAL_STATIC(MessagePattern, g_messagePattern)

void appendLatin1(std::u16string &out, const char *s)
{
    if (!s)
        return;
    while (*s)
        out.push_back(char16_t(uchar(*s++)));
}

void appendAscii(std::u16string &out, const std::string &s)
{
    for (char c : s)
        out.push_back(char16_t(uchar(c)));
}

ZString fromUnits(const std::u16string &units)
{
    ZString s(int(units.size()), Zo::Uninitialized);
    if (!units.empty())
        memcpy(static_cast<void *>(s.data()), units.data(), units.size() * sizeof(char16_t));
    return s;
}

// --- handlers ---

void defaultMessageHandler(ZoMsgType type, const ZMessageLogContext &context, const ZString &message)
{
    const ZString text = zMessageFormatString(type, context, message);
    if (zWinLogToStderr()) {
        fprintf(stderr, "%s", text.toLocal8Bit().constData());
        fflush(stderr);
        return;
    }
    zp::outputDebugString(text.toUtf8().constData());
}

void defaultLegacyHandler(ZoMsgType type, const char *text)
{
    defaultMessageHandler(type, ZMessageLogContext(), ZString::fromLocal8Bit(text));
}

std::atomic<ZtMessageHandler> g_messageHandler{defaultMessageHandler};
std::atomic<ZtMsgHandler> g_legacyHandler{defaultLegacyHandler};

thread_local bool t_inHandler = false;

void printMessage(ZoMsgType type, const ZMessageLogContext &context, const ZString &message)
{
    if (!context.category || strcmp(context.category, "default") == 0) {
        const ZLoggingCategory *defaultCategory = ZLoggingCategory::defaultCategory();
        if (defaultCategory && !defaultCategory->isEnabled(type))
            return;
    }
    if (t_inHandler) {
        fprintf(stderr, "%s", message.toLocal8Bit().constData());
        return;
    }
    t_inHandler = true;
    const ZtMessageHandler handler = g_messageHandler.load(std::memory_order_relaxed);
    const ZtMsgHandler legacy = g_legacyHandler.load(std::memory_order_relaxed);
    if (legacy != defaultLegacyHandler && handler == defaultMessageHandler)
        legacy(type, message.toLocal8Bit().constData());
    else
        handler(type, context, message);
    t_inHandler = false;
}

// Formats into a fixed buffer and writes it out at once: no handler, pattern or
// allocation while an exception propagates.
void emergencyOutput(ZoMsgType type, const char *msg, va_list ap) noexcept
{
    char text[256];
    memset(text, 0, sizeof text);
    if (msg)
        zvsnprintf(text, sizeof text - 1, msg, ap);
    char line[256];
    elide(text, line);
    zp::outputDebugString(line);
    if (isFatal(type))
        endProcess(__FILE__, __LINE__, line, false);
}

ZString produceMessage(ZoMsgType type, const ZMessageLogContext &context, const char *msg, va_list ap)
{
    ZString text;
    if (std::uncaught_exceptions() > 0) {
        emergencyOutput(type, msg, ap);
        return text;
    }
    if (msg)
        text.vsprintf(msg, ap);
    printMessage(type, context, text);
    return text;
}

void logWithCategory(ZoMsgType type, const ZMessageLogContext &base, const ZLoggingCategory &cat,
                     const char *msg, va_list ap)
{
    if (!cat.isEnabled(type))
        return;
    ZMessageLogContext context;
    context.copy(base);
    context.category = cat.categoryName();
    const ZString text = produceMessage(type, context, msg, ap);
    if (isFatal(type))
        endProcess(context, text);
}

} // namespace

// --- the logger ---

#define ZO_LOG_PLAIN(type) \
    va_list ap; \
    va_start(ap, msg); \
    const ZString text = produceMessage(type, context, msg, ap); \
    va_end(ap); \
    if (isFatal(type)) \
        endProcess(context, text);

#define ZO_LOG_CATEGORY(type, cat) \
    va_list ap; \
    va_start(ap, msg); \
    logWithCategory(type, context, cat, msg, ap); \
    va_end(ap);

void ZMessageLogger::debug(const char *msg, ...) const { ZO_LOG_PLAIN(ZtDebugMsg) }
void ZMessageLogger::debug(const ZLoggingCategory &cat, const char *msg, ...) const { ZO_LOG_CATEGORY(ZtDebugMsg, cat) }
void ZMessageLogger::debug(CategoryFunction catFunc, const char *msg, ...) const { ZO_LOG_CATEGORY(ZtDebugMsg, catFunc()) }
void ZMessageLogger::warning(const char *msg, ...) const { ZO_LOG_PLAIN(ZtWarningMsg) }
void ZMessageLogger::warning(const ZLoggingCategory &cat, const char *msg, ...) const { ZO_LOG_CATEGORY(ZtWarningMsg, cat) }
void ZMessageLogger::warning(CategoryFunction catFunc, const char *msg, ...) const { ZO_LOG_CATEGORY(ZtWarningMsg, catFunc()) }
void ZMessageLogger::critical(const char *msg, ...) const { ZO_LOG_PLAIN(ZtCriticalMsg) }
void ZMessageLogger::critical(const ZLoggingCategory &cat, const char *msg, ...) const { ZO_LOG_CATEGORY(ZtCriticalMsg, cat) }
void ZMessageLogger::critical(CategoryFunction catFunc, const char *msg, ...) const { ZO_LOG_CATEGORY(ZtCriticalMsg, catFunc()) }

void ZMessageLogger::fatal(const char *msg, ...) const noexcept
{
    ZString text;
    va_list ap;
    va_start(ap, msg);
    if (std::uncaught_exceptions() > 0) {
        emergencyOutput(ZtFatalMsg, msg, ap);
    } else {
        try {
            if (msg)
                text.vsprintf(msg, ap);
            printMessage(ZtFatalMsg, context, text);
        } catch (...) {
            zTerminate();
        }
    }
    va_end(ap);
    endProcess(context, text);
}

// --- free functions ---

ZtMessageHandler zInstallMessageHandler(ZtMessageHandler handler)
{
    return g_messageHandler.exchange(handler ? handler : defaultMessageHandler);
}

ZtMsgHandler zInstallMsgHandler(ZtMsgHandler handler)
{
    return g_legacyHandler.exchange(handler ? handler : defaultLegacyHandler);
}

void zSetMessagePattern(const ZString &pattern)
{
    ZMutexLocker lock(&g_patternMutex);
    MessagePattern *p = g_messagePattern();
    if (p && !p->fromEnvironment)
        p->setPattern(pattern);
}

ZString zMessageFormatString(ZoMsgType type, const ZMessageLogContext &context, const ZString &str)
{
    ZMutexLocker lock(&g_patternMutex);
    MessagePattern *pattern = g_messagePattern();
    std::u16string out;
    if (!pattern) {
        out.assign(reinterpret_cast<const char16_t *>(str.constData()), size_t(str.size()));
        out.push_back(u'\n');
        return fromUnits(out);
    }
    if (!pattern->tokens[0])
        return ZString(0, Zo::Uninitialized);

    bool skip = false;
    for (const char *const *t = pattern->tokens.data(); *t; ++t) {
        const char *token = *t;
        if (token == endifTokenC) {
            skip = false;
        } else if (skip) {
            // inside an if-block whose condition is false
        } else if (token == messageTokenC) {
            out.append(reinterpret_cast<const char16_t *>(str.constData()), size_t(str.size()));
        } else if (token == categoryTokenC) {
            appendLatin1(out, context.category);
        } else if (token == typeTokenC) {
            static const char *const names[] = { "debug", "warning", "critical", "fatal" };
            if (uint(type) < 4)
                appendLatin1(out, names[type]);
        } else if (token == fileTokenC) {
            appendLatin1(out, context.file ? context.file : "unknown");
        } else if (token == lineTokenC) {
            appendAscii(out, std::to_string(context.line));
        } else if (token == functionTokenC) {
            if (context.function)
                appendAscii(out, zShortFunctionName(context.function));
            else
                appendLatin1(out, "unknown");
        } else if (token == pidTokenC) {
            appendAscii(out, std::to_string(zint64(getpid())));
        } else if (token == appnameTokenC) {
            const ZString name = ZCoreApplication::applicationName();
            out.append(reinterpret_cast<const char16_t *>(name.constData()), size_t(name.size()));
        } else if (token == threadidTokenC) {
            char buf[32];
            snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(pthread_self()));
            appendLatin1(out, buf);
        } else if (token == ifCategoryTokenC) {
            if (!context.category || strcmp(context.category, "default") == 0)
                skip = true;
        } else if (token == ifDebugTokenC) {
            skip = type != ZtDebugMsg;
        } else if (token == ifWarningTokenC) {
            skip = type != ZtWarningMsg;
        } else if (token == ifCriticalTokenC) {
            skip = type != ZtCriticalMsg;
        } else if (token == ifFatalTokenC) {
            skip = type != ZtFatalMsg;
        } else {
            appendLatin1(out, token);
        }
    }
    out.push_back(u'\n');
    return fromUnits(out);
}

void zo_message_output(ZoMsgType type, const ZMessageLogContext &context, const ZString &message)
{
    printMessage(type, context, message);
    if (isFatal(type))
        endProcess(context, message);
}

namespace {
void errnoWarning(int code, const char *msg, va_list ap)
{
    ZString text;
    if (msg)
        text.vsprintf(msg, ap);
    const ZString error = zo_error_string(code);
    std::u16string out(reinterpret_cast<const char16_t *>(text.constData()), size_t(text.size()));
    out += u" (";
    out.append(reinterpret_cast<const char16_t *>(error.constData()), size_t(error.size()));
    out += u")";
    zo_message_output(ZtCriticalMsg, ZMessageLogContext(), fromUnits(out));
}
}

void zErrnoWarning(const char *msg, ...)
{
    va_list ap;
    va_start(ap, msg);
    errnoWarning(-1, msg, ap);
    va_end(ap);
}

void zErrnoWarning(int code, const char *msg, ...)
{
    va_list ap;
    va_start(ap, msg);
    errnoWarning(code, msg, ap);
    va_end(ap);
}

bool zWinLogToStderr()
{
    return false;
}

// --- reduced function names ---

std::string zShortFunctionName(const char *signature)
{
    std::string info = signature ? signature : "";
    if (info.empty())
        return info;

    if (info.back() == ']') {
        for (long pos = long(info.size()) - 2; pos >= 1; --pos) {
            if (info[size_t(pos)] == '[')
                info.resize(size_t(pos));
        }
    }

    for (size_t pos = info.find("operator "); pos != std::string::npos; pos = info.find("operator ", pos))
        info.erase(pos + 8, 1);

    for (;;) {
        const size_t close = info.rfind(')');
        if (close == std::string::npos)
            return info;
        int depth = 1;
        size_t pos = close;
        while (pos > 0 && depth != 0) {
            --pos;
            if (info[pos] == ')')
                ++depth;
            else if (info[pos] == '(')
                --depth;
        }
        if (depth > 0)
            return info;
        info.resize(pos);
        const bool endsWithParen = !info.empty() && info.back() == ')';
        const bool endsWithCallOperator = info.size() >= 10 && info.compare(info.size() - 10, 10, "operator()") == 0;
        if (endsWithParen && !endsWithCallOperator) {
            // The ")" belonged to a function-pointer return type.
            const size_t open = info.find('(');
            info.erase(0, open);
            info.pop_back();
            continue;
        }
        break;
    }

    auto endsWith = [&info](size_t end, const char *what) {
        const size_t n = strlen(what);
        return end + 1 >= n && info.compare(end + 1 - n, n, what) == 0;
    };
    if (info.empty())
        return info;
    long pos = long(info.size()) - 1;
    if (endsWith(size_t(pos), "operator()"))
        pos -= 2;
    else if (endsWith(size_t(pos), "operator<=") || endsWith(size_t(pos), "operator>="))
        pos -= 2;
    else if (endsWith(size_t(pos), "operator<") || endsWith(size_t(pos), "operator>"))
        pos -= 1;
    int parens = 0;
    int templates = 0;
    for (; pos >= 0; --pos) {
        const char c = info[size_t(pos)];
        if (c == ')')
            ++parens;
        else if (c == '(')
            --parens;
        else if (c == '>')
            ++templates;
        else if (c == '<')
            --templates;
        if (parens < 0 || templates < 0)
            return info;
        if (c == ' ' && parens == 0 && templates == 0)
            break;
    }
    info.erase(0, size_t(pos + 1));

    while (!info.empty() && (info[0] == '*' || info[0] == '&'))
        info.erase(0, 1);

    for (;;) {
        const size_t close = info.rfind('>');
        if (close == std::string::npos || info.find('<') == std::string::npos)
            break;
        int depth = 1;
        size_t open = close;
        while (open > 1 && depth != 0) {
            --open;
            if (info[open] == '>')
                ++depth;
            else if (info[open] == '<')
                --depth;
        }
        if (depth != 0)
            break;
        info.erase(open, close - open + 1);
    }
    return info;
}
