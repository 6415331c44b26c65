#ifndef TST_ZFILE_FIXTURE_H
#define TST_ZFILE_FIXTURE_H

// A fresh directory per test, made and removed with plain POSIX calls so that the
// classes under test do not judge their own results.

#include "corelib/text/zstring.h"

#include <gtest/gtest.h>

#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

class FileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char *tmp = getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zo_filetest.XXXXXX";
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        dir = pattern;
    }
    void TearDown() override
    {
        if (!dir.empty()) {
            nftw(dir.c_str(), [](const char *p, const struct stat *, int, struct FTW *) { return ::remove(p); },
                 16, FTW_DEPTH | FTW_PHYS);
        }
    }

    std::string path(const char *name) const { return dir + "/" + name; }
    ZString zpath(const char *name) const { return ZString::fromStdString(path(name)); }

    void writeRaw(const char *name, const std::string &content, mode_t mode = 0644) const
    {
        FILE *f = fopen(path(name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(fwrite(content.data(), 1, content.size(), f), content.size());
        fclose(f);
        chmod(path(name).c_str(), mode);
    }
    std::string readRaw(const char *name) const
    {
        std::string out;
        FILE *f = fopen(path(name).c_str(), "rb");
        if (!f)
            return "<missing>";
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0)
            out.append(buf, n);
        fclose(f);
        return out;
    }
    bool existsRaw(const char *name) const
    {
        struct stat st;
        return lstat(path(name).c_str(), &st) == 0;
    }
    off_t sizeRaw(const char *name) const
    {
        struct stat st;
        return stat(path(name).c_str(), &st) == 0 ? st.st_size : -1;
    }
    // Names in the directory, sorted.
    std::vector<std::string> entries() const;

    std::string dir;
};

#include <dirent.h>
#include <algorithm>
#include <vector>

inline std::vector<std::string> FileTest::entries() const
{
    std::vector<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..")
                names.push_back(n);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

#endif
