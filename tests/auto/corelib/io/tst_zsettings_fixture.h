#ifndef TST_ZSETTINGS_FIXTURE_H
#define TST_ZSETTINGS_FIXTURE_H

// Every settings test keeps its files in a fresh temporary folder: the per-user and
// machine-wide folders of both built-in formats point there, never at the real
// configuration folders.

#include "corelib/io/zsettings.h"
#include "corelib/io/zsettings_file_p.h"
#include "corelib/io/ztemporarydir.h"
#include "corelib/text/zstringlist.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

inline ZString zs(const char *utf8)
{
    return ZString::fromUtf8(utf8);
}

inline std::vector<std::string> strs(const ZStringList &list)
{
    std::vector<std::string> result;
    for (const ZString &s : list)
        result.push_back(std::string(s.toUtf8().constData()));
    return result;
}

inline std::string str(const ZString &s)
{
    return std::string(s.toUtf8().constData());
}

inline std::string path8(const ZString &p) { return std::string(p.toLocal8Bit().constData()); }

inline std::string readAll(const ZString &path)
{
    std::ifstream in(path8(path), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void writeAll(const ZString &path, const std::string &bytes)
{
    const std::string p = path8(path);
    const std::string folder = p.substr(0, p.rfind('/'));
    for (size_t i = 1; i <= folder.size(); ++i) {
        if (i == folder.size() || folder[i] == '/')
            ::mkdir(folder.substr(0, i).c_str(), 0755);
    }
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline bool fileExists(const ZString &path)
{
    struct stat st;
    return ::stat(path8(path).c_str(), &st) == 0;
}

inline unsigned modeOf(const ZString &path)
{
    struct stat st;
    if (::stat(path8(path).c_str(), &st) != 0)
        return 0xFFFF;
    return unsigned(st.st_mode & 07777);
}

class SettingsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.path();
        userDir = root + zs("/user");
        systemDir = root + zs("/system");
        for (ZSettings::Format f : { ZSettings::NativeFormat, ZSettings::IniFormat }) {
            ZSettings::setPath(f, ZSettings::PerUserScope, userDir);
            ZSettings::setPath(f, ZSettings::MachineWideScope, systemDir);
        }
    }
    // Cached entries would outlive the folder.
    void TearDown() override { ZConfFileEntry::dropUnusedCache(); }

    ZTemporaryDir dir;
    ZString root, userDir, systemDir;
};

#endif // TST_ZSETTINGS_FIXTURE_H
