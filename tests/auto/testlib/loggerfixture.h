#ifndef LOGGERFIXTURE_H
#define LOGGERFIXTURE_H

// A report file per test and the test state the loggers read (object, function, rows),
// cleared again afterwards.

#include "testlib/ztestresult_p.h"
#include "testlib/ztesttable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

class LoggerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char name[] = "/tmp/zo_testlib_reportXXXXXX";
        const int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        ::close(fd);
        path = name;
        ZTestResult::setCurrentTestObject("tst_Report");
    }
    void TearDown() override
    {
        ZTestResult::setCurrentTestData(nullptr);
        ZTestResult::setCurrentGlobalTestData(nullptr);
        ZTestResult::setCurrentTestFunction(nullptr);
        ZTestResult::setCurrentTestObject(nullptr);
        std::remove(path.c_str());
    }

    std::string contents() const
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Rows for the current and the global data tag; null leaves that tag unset.
    void setTags(const char *globalTag, const char *tag)
    {
        ZTestResult::setCurrentGlobalTestData(globalTag ? globalTable.newData(globalTag) : nullptr);
        ZTestResult::setCurrentTestData(tag ? table.newData(tag) : nullptr);
    }

    // xmllint's verdict on the file, or on its text inside one root element.
    bool wellFormed(bool wrapInRoot = false) const
    {
        std::string file = path;
        if (wrapInRoot) {
            file = path + ".wrapped";
            std::ofstream out(file, std::ios::binary);
            out << "<root>\n" << contents() << "</root>\n";
        }
        const int rc = std::system(("xmllint --noout '" + file + "' 2>/dev/null").c_str());
        if (wrapInRoot)
            std::remove(file.c_str());
        return rc == 0;
    }

    std::string path;
    ZTestTable table;
    ZTestTable globalTable;
};

// True when text is well-formed UTF-8.
inline bool isUtf8(const std::string &text)
{
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        int n = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (n < 0 || i + size_t(n) >= text.size())
            return false;
        for (int k = 1; k <= n; ++k) {
            if ((static_cast<unsigned char>(text[i + size_t(k)]) & 0xC0) != 0x80)
                return false;
        }
        i += size_t(n) + 1;
    }
    return true;
}

#endif // LOGGERFIXTURE_H
