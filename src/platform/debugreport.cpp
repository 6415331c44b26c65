#include "platform/debugreport.h"
#include "platform/testhooks_p.h"
#include "platform/debugoutput.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace zp {

namespace {
std::atomic<int> g_modes[3] = {{ReportModeDebug}, {ReportModeDebug}, {ReportModeDebug}};
std::atomic<ReportAnswerHook> g_answer{nullptr};
}

int crtSetReportMode(int reportType, int mode)
{
    if (reportType < 0 || reportType > 2)
        return -1;
    if (mode == ReportModeQuery)
        return g_modes[reportType].load();
    return g_modes[reportType].exchange(mode);
}

int crtDbgReport(int reportType, const char *fileName, int line, const char *moduleName, const char *message)
{
    if (reportType < 0 || reportType > 2)
        return -1;
    std::string text = "Debug report";
    if (moduleName && *moduleName)
        text += std::string(" (") + moduleName + ")";
    text += ": ";
    text += fileName ? fileName : "";
    text += "(" + std::to_string(line) + "): ";
    text += message ? message : "";
    text += "\n";
    outputDebugString(text.c_str());
    if (g_modes[reportType].load() & ReportModeWindow) {
        if (ReportAnswerHook hook = g_answer.load())
            return hook(reportType, message);
        return -1;
    }
    return 0;
}

ReportAnswerHook setReportAnswerHook(ReportAnswerHook hook)
{
    return g_answer.exchange(hook);
}

} // namespace zp
