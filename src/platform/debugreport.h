#ifndef ZP_DEBUGREPORT_H
#define ZP_DEBUGREPORT_H

// The C runtime's debug report, consulted before a fatal message ends the process.
// The report mode of the error type decides what the report does: with the window
// mode the user is asked (here: a test hook answers, see testhooks_p.h; with none the
// answer is "abort"), otherwise the report only prints.
#include "platform/zplatformglobal.h"

namespace zp {

enum ReportType { ReportWarn = 0, ReportError = 1, ReportAssert = 2 };
enum ReportMode { ReportModeFile = 1, ReportModeDebug = 2, ReportModeWindow = 4, ReportModeQuery = -1 };

// Sets the mode of a report type and returns the previous one; ReportModeQuery only reads.
ZP_EXPORT int crtSetReportMode(int reportType, int mode);

// Returns 0 to continue (ignore) or 1 to break into the debugger; -1 on error.
ZP_EXPORT int crtDbgReport(int reportType, const char *fileName, int line, const char *moduleName, const char *message);

} // namespace zp

#endif
