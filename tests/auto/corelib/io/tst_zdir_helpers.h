#ifndef TST_ZDIR_HELPERS_H
#define TST_ZDIR_HELPERS_H

// A fresh directory under the system temporary folder per test, removed afterwards,
// with helpers that build small trees in it through POSIX calls, so that the code under
// test is not used to set up its own fixture.

#include "corelib/kernel/zenvironment_p.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"
#include "corelib/text/zstringlist.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace ZoTest {

inline std::string str(const ZString &text)
{
    return text.toStdString();
}

inline std::vector<std::string> strs(const ZStringList &texts)
{
    std::vector<std::string> result;
    for (const ZString &text : texts)
        result.push_back(text.toStdString());
    return result;
}

// Sets an environment variable for the scope and restores the previous value.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const char *value) : name(name)
    {
        const char *old = std::getenv(name);
        hadOld = old != nullptr;
        if (old)
            previous = old;
        zo_putenv_s(name, value ? value : "");
    }
    ~ScopedEnv() { zo_putenv_s(name, hadOld ? previous.c_str() : ""); }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    const char *name;
    std::string previous;
    bool hadOld = false;
};

class TempDirTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zotst-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        ASSERT_NE(::mkdtemp(buffer.data()), nullptr);
        root = buffer.data();
    }

    void TearDown() override
    {
        if (root.empty())
            return;
        // Unreadable folders made by a test must not stop the clean-up.
        ::nftw(root.c_str(), [](const char *p, const struct stat *, int type, struct FTW *) {
            if (type == FTW_D || type == FTW_DP)
                ::chmod(p, 0700);
            return 0;
        }, 16, FTW_PHYS);
        ::nftw(root.c_str(), [](const char *p, const struct stat *, int, struct FTW *) {
            return ::remove(p);
        }, 16, FTW_DEPTH | FTW_PHYS);
    }

    std::string path(const std::string &relative) const
    {
        return relative.empty() ? root : root + "/" + relative;
    }
    ZString zpath(const std::string &relative = std::string()) const
    {
        return ZString::fromStdString(path(relative));
    }

    void makeDir(const std::string &relative, mode_t mode = 0755)
    {
        ASSERT_EQ(::mkdir(path(relative).c_str(), mode), 0) << relative;
    }
    void makeFile(const std::string &relative, const std::string &content = std::string(),
                  mode_t mode = 0644)
    {
        const int fd = ::open(path(relative).c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
        ASSERT_GE(fd, 0) << relative;
        ASSERT_EQ(::write(fd, content.data(), content.size()), ssize_t(content.size()));
        ::fchmod(fd, mode);
        ::close(fd);
    }
    void makeLink(const std::string &target, const std::string &relative)
    {
        ASSERT_EQ(::symlink(target.c_str(), path(relative).c_str()), 0) << relative;
    }
    bool exists(const std::string &relative) const
    {
        struct stat st;
        return ::lstat(path(relative).c_str(), &st) == 0;
    }

    std::string root;
};

} // namespace ZoTest

#endif
