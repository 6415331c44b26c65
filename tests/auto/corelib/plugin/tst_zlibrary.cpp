#include "corelib/plugin/zlibrary.h"
#include "corelib/plugin/zlibrary_p.h"

#include "corelib/text/zstring.h"
#include "pluginfixture.h"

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

TEST(ZLibrary, loadsAreCountedAcrossHandles)
{
    const ZString file = ZString::fromStdString(plugintest::builtPlugin("testfamily", "zotest_empty"));
    ZLibrary first(file);
    ZLibrary second(file);
    EXPECT_EQ(file, first.fileName());
    EXPECT_FALSE(first.isLoaded());
    ASSERT_TRUE(first.load()) << first.errorString().toStdString();
    EXPECT_TRUE(second.isLoaded()) << "one state per file name";
    EXPECT_TRUE(first.load()) << "a second load on one object only reports";
    EXPECT_TRUE(second.load());
    EXPECT_FALSE(first.unload()) << "the other object still holds a load";
    EXPECT_TRUE(second.isLoaded());
    EXPECT_FALSE(first.unload()) << "this object holds no load any more";
    EXPECT_NE(nullptr, second.resolve("zo_plugin_instance"));
    EXPECT_TRUE(second.unload());
    EXPECT_FALSE(first.isLoaded());

    // A destroyed handle leaves its load in place.
    {
        ZLibrary temporary(file);
        ASSERT_TRUE(temporary.load());
    }
    ZLibrary later(file);
    EXPECT_TRUE(later.isLoaded());
}

TEST(ZLibrary, errorTexts)
{
    {
        ZLibrary empty{ ZString() };
        EXPECT_FALSE(empty.load());
        EXPECT_EQ(ZString::fromLatin1("The shared library was not found."), empty.errorString());
    }
    ZLibrary none;
    EXPECT_EQ(ZString::fromLatin1("Unknown error"), none.errorString());
    EXPECT_FALSE(none.load());
    none.setLoadHints(ZLibrary::ResolveAllSymbolsHint);
    EXPECT_EQ(ZString::fromLatin1("Unknown error"), none.errorString());
    EXPECT_EQ(ZLibrary::LoadHints(ZLibrary::ResolveAllSymbolsHint), none.loadHints());

    ZLibrary sharesTheEmptyName{ ZString() };
    EXPECT_EQ(ZString::fromLatin1("Unknown error"), sharesTheEmptyName.errorString())
        << "the empty name's state is shared; its text is set only when it is new";

    ZLibrary missing(ZString::fromLatin1("/nonexistent/zo_missing_lib"));
    EXPECT_FALSE(missing.load());
    EXPECT_TRUE(missing.errorString().startsWith(
        ZString::fromLatin1("Cannot load library /nonexistent/zo_missing_lib: ")))
        << missing.errorString().toStdString();

    ZLibrary maths(ZString::fromLatin1("m"), 6);
    EXPECT_EQ(nullptr, maths.resolve("zo_no_such_symbol"));
    EXPECT_TRUE(maths.errorString().startsWith(
        ZString::fromLatin1("Cannot resolve symbol \"zo_no_such_symbol\" in m: ")))
        << maths.errorString().toStdString();
    EXPECT_EQ(ZString::fromLatin1("libm.so.6"), maths.fileName()) << "the name that was loaded";
}

TEST(ZLibrary, isLibrary)
{
    const struct {
        const char *name;
        bool expected;
    } cases[] = {
        { "libfoo.so", true }, { "libfoo.so.5", true }, { "/a/b/libfoo.so.5.3.2", true },
        { "libfoo.so.5.3.2.1", false }, { "libfoo.so.x", false }, { "libfoo.so.", false },
        { "libfoo", false }, { "libfoo.dll", false }, { "libfoo.SO", false },
        { "foo.plugin.so", true }, { "a.so/b", false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.expected, ZLibrary::isLibrary(ZString::fromLatin1(c.name))) << c.name;
}
