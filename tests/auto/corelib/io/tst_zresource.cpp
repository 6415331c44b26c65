#include "corelib/io/zresource.h"
#include "corelib/io/zresource_p.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zlocale_data_p.h"
#include "corelib/text/zstring_format_p.h"

#include "shared/messagecapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

namespace {

// Exposes the kind and child queries that the file engine uses.
class Resource : public ZResource
{
public:
    using ZResource::ZResource;
    using ZResource::children;
    using ZResource::isDir;
    using ZResource::isFile;
};

std::string text(const ZResource &r)
{
    return r.data() ? std::string(reinterpret_cast<const char *>(r.data()), size_t(r.size())) : std::string();
}

std::string readSource(const char *name)
{
    std::ifstream in(std::string(ZO_TEST_RES_SRC) + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> names(const ZStringList &list)
{
    std::vector<std::string> out;
    for (const ZString &s : list)
        out.push_back(s.toStdString());
    return out;
}

// The 70-byte collection: the root directory and the file a.txt holding "hi".
std::vector<uchar> smallCollection()
{
    return {
        'z', 'r', 'e', 's', 0, 0, 0, 1, 0, 0, 0, 0x14, 0, 0, 0, 0x30, 0, 0, 0, 0x36,
        0, 0, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0,
        0, 0, 0, 2, 'h', 'i',
        0, 5, 0, 0x64, 0x5b, 0xf4, 0, 'a', 0, '.', 0, 't', 0, 'x', 0, 't'};
}

class TempDir
{
public:
    TempDir()
    {
        char tmpl[] = "/tmp/zresXXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir()
    {
        for (const std::string &f : files)
            unlink(f.c_str());
        rmdir(path.c_str());
    }
    std::string write(const std::string &name, const std::vector<uchar> &bytes)
    {
        const std::string file = path + "/" + name;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
        files.push_back(file);
        return file;
    }
    std::string path;
    std::vector<std::string> files;
};

ZString zs(const std::string &s) { return ZString::fromStdString(s); }

} // namespace

TEST(ZResource, LocaleVariantsOfCompiledInFile)
{
    struct Case {
        const char *path;
        ZLocale::Language language;
        ZLocale::Country country;
        const char *expected; // null: not found
    } cases[] = {
        {":/t.txt", ZLocale::German, ZLocale::Austria, "austrian"},
        {":/t.txt", ZLocale::German, ZLocale::Germany, "german"},
        {":/t.txt", ZLocale::French, ZLocale::France, "any"},
        {":/t.txt", ZLocale::C, ZLocale::AnyCountry, "any"},
        {":/de_only.txt", ZLocale::German, ZLocale::Switzerland, "german"},
        {":/de_only.txt", ZLocale::French, ZLocale::France, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.language) + "/" + std::to_string(c.country));
        Resource r(ZString::fromLatin1(c.path), c.language, c.country);
        EXPECT_EQ(r.isValid(), c.expected != nullptr);
        EXPECT_EQ(text(r), c.expected ? c.expected : "");
        EXPECT_FALSE(r.isCompressed());
    }
}

TEST(ZResource, DefaultLocaleIsTakenAtConstruction)
{
    const ZLocaleData *austrian = ZLocaleData::findLocaleData(ZLocale::German, ZLocale::AnyScript, ZLocale::Austria);
    ASSERT_NE(austrian, nullptr);
    ZoStringFormat::setDefaultLocaleData(austrian, 0);
    ZResource r(ZString::fromLatin1(":/t.txt"));
    ZoStringFormat::setDefaultLocaleData(nullptr, 0);
    EXPECT_EQ(r.language(), ZLocale::German);
    EXPECT_EQ(r.country(), ZLocale::Austria);
    EXPECT_EQ(text(r), "austrian");
    r.setLocale(ZLocale::C, ZLocale::AnyCountry);
    EXPECT_EQ(text(r), "any");
}

TEST(ZResource, CompressedEntryGivesStoredRecord)
{
    ZResource r(ZString::fromLatin1(":/packed.txt"));
    ASSERT_TRUE(r.isValid());
    EXPECT_TRUE(r.isCompressed());
    const std::string original = readSource("packed.txt");
    ASSERT_GT(original.size(), 1000u);
    EXPECT_LT(r.size(), zint64(original.size()));
    // The stored record starts with the big-endian uncompressed length.
    const uchar *d = r.data();
    EXPECT_EQ((uint(d[0]) << 24 | uint(d[1]) << 16 | uint(d[2]) << 8 | d[3]), original.size());
    const ZByteArray unpacked = zUncompress(r.data(), int(r.size()));
    EXPECT_EQ(std::string(unpacked.constData(), size_t(unpacked.size())), original);
}

TEST(ZResource, DirectoriesAndRoot)
{
    for (const char *rootName : {":", ":/", ""}) {
        SCOPED_TRACE(rootName);
        Resource root(ZString::fromLatin1(rootName));
        EXPECT_TRUE(root.isValid());
        EXPECT_TRUE(root.isDir());
        EXPECT_EQ(root.absoluteFilePath().toStdString(), ":/");
        EXPECT_EQ(root.size(), 0);
        EXPECT_EQ(root.data(), nullptr);
        const std::vector<std::string> top = names(root.children());
        for (const char *n : {"t.txt", "dir", "packed.txt", "de_only.txt"})
            EXPECT_NE(std::find(top.begin(), top.end(), n), top.end()) << n;
        // Locale variants share one name and are listed once.
        EXPECT_EQ(std::count(top.begin(), top.end(), "t.txt"), 1);
    }
    EXPECT_EQ(Resource(ZString::fromLatin1(":")).fileName().toStdString(), ":/");

    Resource dir(ZString::fromLatin1(":/dir/"));
    EXPECT_TRUE(dir.isDir());
    std::vector<std::string> kids = names(dir.children());
    std::sort(kids.begin(), kids.end());
    EXPECT_EQ(kids, (std::vector<std::string>{"b.txt", "sub"}));

    Resource deep(ZString::fromLatin1(":/dir//sub/./deep.txt"));
    EXPECT_EQ(text(deep), "deep");
    EXPECT_FALSE(deep.isDir());
    EXPECT_TRUE(deep.children().isEmpty());
}

TEST(ZResource, UnknownPathsAreInvalidFiles)
{
    for (const char *path : {":/nothing", ":/t.txt/x", ":/dir/sub/deep.txt/more", ":/dir/nothing.txt"}) {
        SCOPED_TRACE(path);
        Resource r(ZString::fromLatin1(path));
        EXPECT_FALSE(r.isValid());
        EXPECT_EQ(r.size(), 0);
        EXPECT_EQ(r.data(), nullptr);
        EXPECT_TRUE(r.isFile());
        EXPECT_FALSE(r.isDir());
        EXPECT_TRUE(r.children().isEmpty());
        EXPECT_EQ(r.absoluteFilePath().toStdString(), path);
    }
}

TEST(ZResource, RegisteredBufferWithAndWithoutMountPath)
{
    std::vector<uchar> bytes = smallCollection();
    ASSERT_EQ(bytes.size(), 70u);
    ASSERT_TRUE(ZResource::registerResource(bytes.data()));
    {
        Resource r(ZString::fromLatin1(":/a.txt"));
        EXPECT_TRUE(r.isValid());
        EXPECT_FALSE(r.isCompressed());
        EXPECT_EQ(r.size(), 2);
        EXPECT_EQ(text(r), "hi");
        const std::vector<std::string> top = names(Resource(ZString::fromLatin1(":/")).children());
        EXPECT_NE(std::find(top.begin(), top.end(), "a.txt"), top.end());
    }
    EXPECT_TRUE(ZResource::unregisterResource(bytes.data()));
    EXPECT_FALSE(Resource(ZString::fromLatin1(":/a.txt")).isValid());
    EXPECT_FALSE(ZResource::unregisterResource(bytes.data()));

    ASSERT_TRUE(ZResource::registerResource(bytes.data(), ZString::fromLatin1(":/m")));
    EXPECT_EQ(text(Resource(ZString::fromLatin1(":/m/a.txt"))), "hi");
    EXPECT_EQ(text(Resource(ZString::fromLatin1(":/a.txt"))), "hi");
    {
        Resource mount(ZString::fromLatin1(":/m"));
        EXPECT_TRUE(mount.isDir());
        EXPECT_EQ(names(mount.children()), std::vector<std::string>{"a.txt"});
        const std::vector<std::string> top = names(Resource(ZString::fromLatin1(":/")).children());
        EXPECT_NE(std::find(top.begin(), top.end(), "m"), top.end());
        EXPECT_NE(std::find(top.begin(), top.end(), "t.txt"), top.end());
    }
    EXPECT_FALSE(ZResource::unregisterResource(bytes.data(), ZString::fromLatin1("/other")));
    EXPECT_TRUE(ZResource::unregisterResource(bytes.data(), ZString::fromLatin1("/m")));
    EXPECT_FALSE(Resource(ZString::fromLatin1(":/m/a.txt")).isValid());
}

TEST(ZResource, MountPathMustBeAbsolute)
{
    std::vector<uchar> bytes = smallCollection();
    for (const char *mount : {"m", ":m"}) {
        SCOPED_TRACE(mount);
        ZoTest::WarningCapture warnings;
        EXPECT_FALSE(ZResource::registerResource(bytes.data(), ZString::fromLatin1(mount)));
        ASSERT_EQ(warnings.seen.size(), 1u);
        EXPECT_NE(warnings.seen[0].find("ZDir::registerResource: Registering a resource ["), std::string::npos);
        EXPECT_NE(warnings.seen[0].find("] must be rooted in an absolute path (start with /) [" + std::string(mount) + "]"),
                  std::string::npos);
    }
    EXPECT_FALSE(Resource(ZString::fromLatin1(":/m/a.txt")).isValid());
    ASSERT_TRUE(ZResource::registerResource(bytes.data(), ZString::fromLatin1(":/m")));
    EXPECT_EQ(text(Resource(ZString::fromLatin1(":/m/a.txt"))), "hi");
    EXPECT_TRUE(ZResource::unregisterResource(bytes.data(), ZString::fromLatin1(":/m")));
}

TEST(ZResource, BadHeadersAreRejected)
{
    struct Case {
        const char *what;
        size_t at;
        uchar value;
    } cases[] = {{"magic", 0, 'Z'}, {"version 2", 7, 2}, {"version 0", 7, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uchar> bytes = smallCollection();
        bytes[c.at] = c.value;
        EXPECT_FALSE(ZResource::registerResource(bytes.data()));
        TempDir dir;
        EXPECT_FALSE(ZResource::registerResource(zs(dir.write("bad.zres", bytes))));
    }
    EXPECT_FALSE(ZResource::registerResource(static_cast<const uchar *>(nullptr)));
    EXPECT_FALSE(ZResource::registerResource(ZString::fromLatin1("/nonexistent/file.zres")));
}

TEST(ZResource, BuiltinRegistrationIsCountedOnce)
{
    std::vector<uchar> bytes = smallCollection();
    const uchar *tree = bytes.data() + 0x14, *payload = bytes.data() + 0x30, *names = bytes.data() + 0x36;
    EXPECT_FALSE(zRegisterResourceData(2, tree, names, payload));
    EXPECT_TRUE(zRegisterResourceData(1, tree, names, payload));
    EXPECT_TRUE(zRegisterResourceData(1, tree, names, payload));
    EXPECT_EQ(text(Resource(ZString::fromLatin1(":/a.txt"))), "hi");
    EXPECT_FALSE(zUnregisterResourceData(2, tree, names, payload));
    EXPECT_TRUE(zUnregisterResourceData(1, tree, names, payload));
    EXPECT_FALSE(Resource(ZString::fromLatin1(":/a.txt")).isValid());
    EXPECT_TRUE(zUnregisterResourceData(1, tree, names, payload));
}

TEST(ZResource, UnregisteringKeepsRootsAliveForHolders)
{
    TempDir dir;
    const ZString file = zs(dir.write("small.zres", smallCollection()));
    ASSERT_TRUE(ZResource::registerResource(file, ZString::fromLatin1("/held")));
    auto holder = std::make_unique<Resource>(ZString::fromLatin1(":/held/a.txt"));
    ASSERT_TRUE(holder->isValid());
    EXPECT_FALSE(ZResource::unregisterResource(file, ZString::fromLatin1("/held")));
    // The holder still reads the bytes of the unregistered file root.
    EXPECT_EQ(text(*holder), "hi");
    holder.reset();
    EXPECT_FALSE(Resource(ZString::fromLatin1(":/held/a.txt")).isValid());
    EXPECT_FALSE(ZResource::unregisterResource(file, ZString::fromLatin1("/held")));
}

// first.zres and second.zres come from the resource compiler's file form.
class ZResourceTwoRoots : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(ZResource::registerResource(ZString::fromLatin1(ZO_TEST_ZRES_DIR "/first.zres")));
        ASSERT_TRUE(ZResource::registerResource(ZString::fromLatin1(ZO_TEST_ZRES_DIR "/second.zres")));
    }
    static void TearDownTestSuite()
    {
        EXPECT_TRUE(ZResource::unregisterResource(ZString::fromLatin1(ZO_TEST_ZRES_DIR "/second.zres")));
        EXPECT_TRUE(ZResource::unregisterResource(ZString::fromLatin1(ZO_TEST_ZRES_DIR "/first.zres")));
    }
};

TEST_F(ZResourceTwoRoots, FirstRootSuppliesContentAndDirectoriesMerge)
{
    EXPECT_EQ(text(Resource(ZString::fromLatin1(":/a/b.txt"))), "first b");
    std::vector<std::string> kids = names(Resource(ZString::fromLatin1(":/a")).children());
    std::sort(kids.begin(), kids.end());
    EXPECT_EQ(kids, (std::vector<std::string>{"b.txt", "one.txt", "two.txt"}));
    Resource z(ZString::fromLatin1(":/z.txt"));
    EXPECT_TRUE(z.isCompressed());
    const ZByteArray unpacked = zUncompress(z.data(), int(z.size()));
    EXPECT_EQ(std::string(unpacked.constData(), size_t(unpacked.size())), readSource("packed.txt"));
}

TEST_F(ZResourceTwoRoots, FileInOneRootAndDirectoryInAnotherWarns)
{
    ZoTest::WarningCapture warnings;
    Resource kind(ZString::fromLatin1(":/kind"));
    EXPECT_FALSE(kind.isDir());
    EXPECT_EQ(text(kind), "first b");
    EXPECT_EQ(warnings.seen, std::vector<std::string>{"ZResourceInfo: Resource [/kind] has both data and children!"});
}

TEST_F(ZResourceTwoRoots, SearchPathsAreTriedNewestFirst)
{
    {
        ZoTest::WarningCapture warnings;
        ZResource::addSearchPath(ZString::fromLatin1("x"));
        EXPECT_EQ(warnings.seen, std::vector<std::string>{
                                     "ZResource::addResourceSearchPath: Search paths must be absolute (start with /) [x]"});
    }
    EXPECT_FALSE(ZResource::searchPaths().contains(ZString::fromLatin1("x")));
    EXPECT_EQ(Resource(ZString::fromLatin1("f.txt")).absoluteFilePath().toStdString(), ":/f.txt");

    ZResource::addSearchPath(ZString::fromLatin1("/dir"));
    ZResource::addSearchPath(ZString::fromLatin1("/a"));
    const ZStringList paths = ZResource::searchPaths();
    ASSERT_GE(paths.size(), 2);
    EXPECT_EQ(paths.at(0).toStdString(), "/a");
    EXPECT_EQ(paths.at(1).toStdString(), "/dir");

    Resource b(ZString::fromLatin1("b.txt"));
    EXPECT_EQ(b.absoluteFilePath().toStdString(), ":/a/b.txt");
    EXPECT_EQ(text(b), "first b");
    Resource sub(ZString::fromLatin1(":sub/deep.txt"));
    EXPECT_EQ(sub.absoluteFilePath().toStdString(), ":/dir/sub/deep.txt");
    EXPECT_EQ(text(sub), "deep");
    // Falls back to the top when no search path knows the name.
    Resource top(ZString::fromLatin1("f.txt"));
    EXPECT_EQ(top.absoluteFilePath().toStdString(), ":/f.txt");
    Resource none(ZString::fromLatin1("missing.txt"));
    EXPECT_FALSE(none.isValid());
    EXPECT_EQ(none.absoluteFilePath().toStdString(), ":missing.txt");
}

// Collections read from files are bounded by the file's length: damaged ones are refused
// or answer nothing, and never read outside the bytes.
TEST(ZResource, DamagedCollectionFilesStayInBounds)
{
    struct Case {
        const char *what;
        void (*damage)(std::vector<uchar> &);
        bool registers;
        const char *content; // of :/d/a.txt, null when not found
    } cases[] = {
        {"intact", [](std::vector<uchar> &) {}, true, "hi"},
        {"shorter than the header", [](std::vector<uchar> &b) { b.resize(19); }, false, nullptr},
        {"only the header", [](std::vector<uchar> &b) { b.resize(20); }, false, nullptr},
        {"tree beyond the end", [](std::vector<uchar> &b) { b[11] = 0xff; }, false, nullptr},
        {"tree offset wraps", [](std::vector<uchar> &b) { b[8] = 0xff; }, false, nullptr},
        {"names beyond the end", [](std::vector<uchar> &b) { b[19] = 0x47; }, false, nullptr},
        {"payload beyond the end", [](std::vector<uchar> &b) { b[15] = 0x47; }, false, nullptr},
        {"child range beyond the tree", [](std::vector<uchar> &b) { b[29] = 0x7f; }, true, nullptr},
        {"huge child count", [](std::vector<uchar> &b) { b[26] = 0xff; b[27] = 0xff; }, true, nullptr},
        {"name offset beyond the table", [](std::vector<uchar> &b) { b[37] = 0x30; }, true, nullptr},
        {"name length beyond the table", [](std::vector<uchar> &b) { b[0x36] = 0x40; }, true, nullptr},
        {"payload length beyond the file", [](std::vector<uchar> &b) { b[0x33] = 0x20; }, true, ""},
        {"payload offset beyond the file", [](std::vector<uchar> &b) { b[47] = 0x30; }, true, ""},
        {"truncated inside the names", [](std::vector<uchar> &b) { b.resize(65); }, true, nullptr},
        {"a child that is the root", [](std::vector<uchar> &b) { b[33] = 0; }, true, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uchar> bytes = smallCollection();
        c.damage(bytes);
        TempDir dir;
        const ZString file = zs(dir.write("c.zres", bytes));
        ASSERT_EQ(ZResource::registerResource(file, ZString::fromLatin1("/d")), c.registers);
        if (!c.registers)
            continue;
        {
            Resource r(ZString::fromLatin1(":/d/a.txt"));
            if (c.content) {
                EXPECT_TRUE(r.isValid());
                EXPECT_EQ(text(r), c.content);
            } else {
                EXPECT_FALSE(r.isValid());
            }
            Resource mount(ZString::fromLatin1(":/d"));
            EXPECT_TRUE(mount.isDir());
            mount.children();
            Resource deeper(ZString::fromLatin1(":/d/a.txt/b/c"));
            EXPECT_FALSE(deeper.isValid());
        }
        EXPECT_TRUE(ZResource::unregisterResource(file, ZString::fromLatin1("/d")));
    }
}
