#include "corelib/global/zlogging.h"

#include "platform/debugoutput.h"
#include "platform/debugreport.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <string>

// First form of the logger: messages are formatted printf-style and written, one line
// each, to the debugger output; a fatal message then ends the process through the
// runtime's debug report.

namespace {

std::string vformat(const char *msg, va_list ap)
{
    if (!msg)
        return std::string();
    va_list copy;
    va_copy(copy, ap);
    char small[512];
    int n = std::vsnprintf(small, sizeof small, msg, copy);
    va_end(copy);
    if (n < 0)
        return std::string();
    if (size_t(n) < sizeof small)
        return std::string(small, size_t(n));
    std::string big(size_t(n) + 1, '\0');
    std::vsnprintf(&big[0], big.size(), msg, ap);
    big.resize(size_t(n));
    return big;
}

void printMessage(const ZMessageLogContext &context, const std::string &text)
{
    std::string line;
    if (context.category && std::strcmp(context.category, "default") != 0) {
        line += context.category;
        line += ": ";
    }
    line += text;
    line += '\n';
    zp::outputDebugString(line.c_str());
}

// Returns only when the debug report was told to ignore the message.
void endProcess(const ZMessageLogContext &context, const std::string &text)
{
    const int oldMode = zp::crtSetReportMode(zp::ReportError, zp::ReportModeWindow);
    zp::crtSetReportMode(zp::ReportError, oldMode);
    std::string file = context.file ? context.file : "";
    if (file.size() > 255)
        file = "..." + file.substr(file.size() - 252);
    const int answer = zp::crtDbgReport(zp::ReportError, file.c_str(), context.line, ZO_VERSION_STR, text.c_str());
    if (answer == 0 && (oldMode & zp::ReportModeWindow))
        return;
    if (answer == 1)
        std::raise(SIGTRAP);
    std::exit(1);
}

} // namespace

#define ZO_LOGGER_BODY(type) \
    va_list ap; \
    va_start(ap, msg); \
    const std::string text = vformat(msg, ap); \
    va_end(ap); \
    printMessage(context, text); \
    Z_UNUSED(type)

void ZMessageLogger::debug(const char *msg, ...) const { ZO_LOGGER_BODY(ZtDebugMsg); }
void ZMessageLogger::warning(const char *msg, ...) const { ZO_LOGGER_BODY(ZtWarningMsg); }
void ZMessageLogger::critical(const char *msg, ...) const { ZO_LOGGER_BODY(ZtCriticalMsg); }

void ZMessageLogger::fatal(const char *msg, ...) const noexcept
{
    ZO_LOGGER_BODY(ZtFatalMsg);
    endProcess(context, text);
}
