#include "testlib/ztestfinddata.h"

#include "testlib/ztestcase.h"
#include "testlib/ztestlog_p.h"
#include "testlib/ztestresult_p.h"
#include "corelib/io/zdir.h"
#include "corelib/io/zfile.h"
#include "corelib/io/zfileinfo.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zlibraryinfo.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"

namespace {

void logInfo(const ZString &text, const char *file, int line)
{
    ZTestLog::info(text.toUtf8().constData(), file, line);
}

} // namespace

ZString ZTest::zFindTestData(const ZString &base, const char *file, int line, const char *builddir)
{
    ZString found;

    // 1. Beside the program, or above a multi-configuration "Debug"/"Release" folder.
    if (ZCoreApplication::instance()) {
        ZDir binDirectory(ZCoreApplication::applicationDirPath());
        if (binDirectory.exists(base)) {
            found = binDirectory.absoluteFilePath(base);
        } else if ((binDirectory.dirName().compare(ZLatin1String("Debug"), Zo::CaseInsensitive) == 0
                    || binDirectory.dirName().compare(ZLatin1String("Release"), Zo::CaseInsensitive) == 0)
                   && binDirectory.cdUp() && binDirectory.exists(base)) {
            found = binDirectory.absoluteFilePath(base);
        } else if (ZTestLog::verboseLevel() >= 2) {
            const ZString candidate = ZDir::toNativeSeparators(ZCoreApplication::applicationDirPath()
                                                               + ZLatin1Char('/') + base);
            logInfo(ZString::fromLatin1("testdata %1 not found relative to test binary [%2]; checking next location")
                        .arg(base, candidate),
                    file, line);
        }
    }

    // 2. The installed tests folder.
    if (found.isEmpty()) {
        const char *testObjectName = ZTestResult::currentTestObjectName();
        if (testObjectName) {
            const ZString testsPath = ZLibraryInfo::location(ZLibraryInfo::TestsPath);
            const ZString candidate = ZString::fromLatin1("%1/%2/%3")
                                          .arg(testsPath, ZFile::decodeName(testObjectName).toLower(), base);
            if (ZFileInfo(candidate).exists()) {
                found = candidate;
            } else if (ZTestLog::verboseLevel() >= 2) {
                logInfo(ZString::fromLatin1("testdata %1 not found in tests install path [%2]; checking next location")
                            .arg(base, ZDir::toNativeSeparators(candidate)),
                        file, line);
            }
        }
    }

    // 3. Beside the source file, resolved against the build folder when it is relative.
    if (found.isEmpty() && file) {
        ZString srcdir = ZFileInfo(ZFile::decodeName(file)).path();
        if (ZFileInfo(srcdir).isRelative() && builddir)
            srcdir = ZFile::decodeName(builddir) + ZLatin1Char('/') + srcdir;
        const ZString candidate = ZString::fromLatin1("%1/%2").arg(ZFileInfo(srcdir).canonicalFilePath(), base);
        if (ZFileInfo(candidate).exists()) {
            found = candidate;
        } else if (ZTestLog::verboseLevel() >= 2) {
            logInfo(ZString::fromLatin1("testdata %1 not found relative to source path [%2]")
                        .arg(base, ZDir::toNativeSeparators(candidate)),
                    file, line);
        }
    }

    // 4. The resources.
    if (found.isEmpty()) {
        const ZString candidate = ZString::fromLatin1(":/%1").arg(base);
        if (ZFileInfo(candidate).exists())
            found = candidate;
    }

    if (found.isEmpty()) {
        ZTest::zWarn(ZString::fromLatin1("testdata %1 could not be located!").arg(base).toUtf8().constData(),
                     file, line);
    } else if (ZTestLog::verboseLevel() >= 1) {
        logInfo(ZString::fromLatin1("testdata %1 was located at %2").arg(base, ZDir::toNativeSeparators(found)),
                file, line);
    }
    return found;
}

ZString ZTest::zFindTestData(const char *base, const char *file, int line, const char *builddir)
{
    return zFindTestData(ZFile::decodeName(base), file, line, builddir);
}
