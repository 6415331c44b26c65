#include "corelib/plugin/zlibrary.h"
#include "corelib/plugin/zlibrary_p.h"

#include "corelib/text/zstring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <dlfcn.h>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

std::string names(const ZStringList &list)
{
    std::string s;
    for (const ZString &n : list)
        s += n.toStdString() + ";";
    return s;
}

} // namespace

TEST(ZLibrary, candidateFileNamesInOrder)
{
    const struct {
        const char *name;
        const char *version;
        const char *expected;
    } cases[] = {
        { "thai", "0", "libthai.so.0;thai.so.0;thai;" },
        { "m", "", "libm.so;m.so;m;" },
        { "libz", "1", "libz.so.1;libz;" },
        { "lib/foo", "2", "lib/libfoo.so.2;lib/foo.so.2;lib/foo;" },
        { "/opt/x/bar", "", "/opt/x/bar;/opt/x/libbar.so;/opt/x/bar.so;" },
        { "", "1", "" },
    };
    for (const auto &c : cases) {
        ZLibraryPrivate *lib = ZLibraryPrivate::acquire(
            ZString::fromLatin1(c.name), ZString::fromLatin1(c.version), ZLibrary::LoadHints());
        EXPECT_EQ(c.expected, names(lib->candidateFileNames())) << c.name;
        lib->drop();
    }
}

TEST(ZLibrary, resolveFindsSymbolsOrGivesNull)
{
    typedef double (*Cos)(double);
    const Cos cosine = reinterpret_cast<Cos>(ZLibrary::resolve(ZString::fromLatin1("m"), 6, "cos"));
    ASSERT_NE(nullptr, cosine);
    EXPECT_DOUBLE_EQ(std::cos(0.5), cosine(0.5));

    EXPECT_EQ(nullptr, ZLibrary::resolve(ZString::fromLatin1("m"), 6, "zo_no_such_symbol"));
    EXPECT_EQ(nullptr, ZLibrary::resolve(ZString::fromLatin1("zo-missing"), 1, "cos"));
    EXPECT_EQ(nullptr, ZLibrary::resolve(ZString(), 1, "cos"));
}

TEST(ZLibrary, onlyAMissingFileMovesOnToTheNextName)
{
    // A folder with a copy of the maths library as libgood.so and libbad.so, and a
    // file "bad" that exists but is no library.
    Dl_info info;
    ASSERT_NE(0, dladdr(reinterpret_cast<void *>(ZLibrary::resolve(ZString::fromLatin1("m"), 6,
                                                                   "cos")),
                        &info));
    char dir[] = "/tmp/zo_libXXXXXX";
    ASSERT_NE(nullptr, mkdtemp(dir));
    const std::string base = dir;
    {
        std::ifstream in(info.dli_fname, std::ios::binary);
        std::ofstream good(base + "/libgood.so", std::ios::binary);
        good << in.rdbuf();
    }
    {
        std::ifstream in(base + "/libgood.so", std::ios::binary);
        std::ofstream bad(base + "/libbad.so", std::ios::binary);
        bad << in.rdbuf();
        std::ofstream notALibrary(base + "/bad");
        notALibrary << "hello";
    }
    EXPECT_NE(nullptr, ZLibrary::resolve(ZString::fromStdString(base + "/good"), -1, "cos"))
        << "good does not exist, libgood.so is tried next";
    EXPECT_EQ(nullptr, ZLibrary::resolve(ZString::fromStdString(base + "/bad"), -1, "cos"))
        << "bad exists but does not load: the search ends there";
    for (const char *f : { "/libgood.so", "/libbad.so", "/bad" })
        unlink((base + f).c_str());
    rmdir(dir);
}
