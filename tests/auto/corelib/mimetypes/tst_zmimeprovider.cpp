#include "auto/corelib/mimetypes/tst_zmimedatabase_helpers.h"

#include "corelib/io/zfile.h"
#include "corelib/mimetypes/zmimebinaryprovider_p.h"
#include "corelib/mimetypes/zmimetype_p.h"
#include "corelib/time/zelapsedtimer.h"

#include "shared/messagecapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <cstdio>
#include <functional>
#include <set>
#include <sstream>
#include <vector>

#include <sys/stat.h>

using namespace ZoTest;

namespace {

ZString L1(const char *s) { return ZString::fromLatin1(s); }

std::string joined(ZStringList list)
{
    return list.join(ZLatin1Char(',')).toStdString();
}

std::string readAll(const std::string &file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

const char extraTypeXml[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="image/png">
    <comment>Overridden PNG</comment>
    <sub-class-of type="application/x-zotest-pngbase"/>
    <glob pattern="*.zpng"/>
  </mime-type>
</mime-info>
)";

class XmlProvider : public MimeDataDirTest
{
};

TEST_F(XmlProvider, WithoutPackagesOnlyTheBuiltInDatabaseLoads)
{
    ZMimeXMLProvider provider(nullptr);
    EXPECT_EQ(provider.mimeTypeForName(L1("image/png")).name().toStdString(), "image/png");
    EXPECT_EQ(joined(provider.loadedFileList()), ZMIME_BUILTIN_DATABASE_PATH);
}

TEST_F(XmlProvider, PackageFilesAddToAndOverrideTheBuiltInDatabase)
{
    addPackage("zotest.xml", mimeFixtureXml());
    addPackage("override.xml", extraTypeXml);
    ZMimeXMLProvider provider(nullptr);
    const ZMimeType png = provider.mimeTypeForName(L1("image/png"));
    ASSERT_TRUE(png.isValid());
    // Both parents are kept; the later definition replaces the record.
    EXPECT_TRUE(provider.parentMimeTypes(L1("image/png")).contains(L1("application/x-zotest-pngbase")));
    EXPECT_EQ(joined(provider.mimeTypeNamesForFileName(L1("a.zpng"))), "image/png");
    EXPECT_EQ(joined(provider.mimeTypeNamesForFileName(L1("a.png"))), "image/png");
    EXPECT_TRUE(provider.mimeTypeForName(L1("application/x-zotest-a")).isValid());
    const ZStringList files = provider.loadedFileList();
    ASSERT_EQ(files.size(), 3);
    EXPECT_EQ(files.first().toStdString(), ZMIME_BUILTIN_DATABASE_PATH);
}

TEST_F(XmlProvider, AStandardPackageFileReplacesTheBuiltInDatabase)
{
    addPackage(ZMIME_PACKAGE_FILE_NAME, mimeFixtureXml());
    ZMimeXMLProvider provider(nullptr);
    EXPECT_FALSE(provider.mimeTypeForName(L1("image/png")).isValid());
    EXPECT_TRUE(provider.mimeTypeForName(L1("application/x-zotest-a")).isValid());
    EXPECT_EQ(provider.loadedFileList().size(), 1);
}

TEST_F(XmlProvider, NewFilesArePickedUpOnlyWhenACheckIsDue)
{
    addPackage("zotest.xml", mimeFixtureXml());
    zmime_secondsBetweenChecks = 3600;
    ZMimeXMLProvider provider(nullptr);
    EXPECT_FALSE(provider.mimeTypeForName(L1("application/x-zotest-pngbase")).isValid()); // loads
    EXPECT_EQ(provider.loadedFileList().size(), 2);
    provider.mimeTypeForName(L1("image/png")); // the first check after the load, starts the interval
    addPackage("override.xml", extraTypeXml);
    provider.mimeTypeForName(L1("image/png"));
    EXPECT_EQ(provider.loadedFileList().size(), 2);

    zmime_secondsBetweenChecks = 0;
    provider.mimeTypeForName(L1("image/png"));
    EXPECT_EQ(provider.loadedFileList().size(), 3);
    EXPECT_TRUE(provider.parentMimeTypes(L1("image/png")).contains(L1("application/x-zotest-pngbase")));

    // A changed file under the same name is not reread.
    addPackage("override.xml", mimeFixtureXml());
    EXPECT_TRUE(provider.parentMimeTypes(L1("image/png")).contains(L1("application/x-zotest-pngbase")));
}

TEST_F(XmlProvider, BrokenFilesWarnAndTheOthersStillLoad)
{
    addPackage("a-broken.xml", "<mime-info><mime-type type=\"x/y\"></mime-info>");
    addPackage("zotest.xml", mimeFixtureXml());
    addPackage("unreadable.xml", mimeFixtureXml());
    ::chmod(path("home/mime/packages/unreadable.xml").c_str(), 0);
    const bool rootCanRead = ::access(path("home/mime/packages/unreadable.xml").c_str(), R_OK) == 0;
    WarningCapture warnings;
    ZMimeXMLProvider provider(nullptr);
    EXPECT_TRUE(provider.mimeTypeForName(L1("application/x-zotest-a")).isValid());
    EXPECT_TRUE(provider.mimeTypeForName(L1("image/png")).isValid());
    const std::vector<std::string> seen = warnings.seen;
    size_t broken = 0, cannotOpen = 0;
    for (const std::string &w : seen) {
        if (w.find("ZMimeDatabase: Error loading") == 0 && w.find("a-broken.xml") != std::string::npos)
            ++broken;
        if (w.find("Cannot open") != std::string::npos && w.find("unreadable.xml") != std::string::npos)
            ++cannotOpen;
    }
    EXPECT_EQ(broken, 1u);
    if (!rootCanRead) {
        EXPECT_EQ(cannotOpen, 1u);
    }
}

TEST_F(XmlProvider, DataMatchesOnlyAboveTheGivenAccuracy)
{
    addPackage("zotest.xml", mimeFixtureXml());
    ZMimeXMLProvider provider(nullptr);
    struct Case { const char *data; int accuracyIn; const char *type; int accuracyOut; };
    const Case cases[] = {
        {"ZOBASE", 0, "application/x-zotest-base", 70},
        {"ZOBASE", 69, "application/x-zotest-base", 70},
        {"ZOBASE", 70, "", 70},
        {"ZOBASE", 80, "", 80},
        {"nothing known", 0, "", 0},
    };
    for (const Case &c : cases) {
        int accuracy = c.accuracyIn;
        EXPECT_EQ(provider.mimeTypeForData(ZByteArray(c.data), &accuracy).name().toStdString(), c.type)
            << c.data << ' ' << c.accuracyIn;
        EXPECT_EQ(accuracy, c.accuracyOut) << c.data << ' ' << c.accuracyIn;
    }
}

std::string runXmllint(const std::string &xpath)
{
    const std::string command = ZO_XMLLINT " --xpath \"" + xpath + "\" " ZO_MIME_DEFINITIONS " 2>/dev/null";
    std::string out;
    if (FILE *p = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0)
            out.append(buffer, n);
        ::pclose(p);
    }
    return out;
}

int xmllintCount(const char *element)
{
    const std::string out = runXmllint(std::string("count(//*[local-name()='") + element + "'])");
    return out.empty() ? -1 : std::atoi(out.c_str());
}

// The built-in database holds what the definitions file holds, counted by xmllint.
TEST_F(XmlProvider, CountsEqualThoseOfXmllint)
{
    const int types = xmllintCount("mime-type");
    if (types < 0)
        GTEST_SKIP() << "xmllint is not installed";
    ZMimeXMLProvider provider(nullptr);
    const ZList<ZMimeType> all = provider.allMimeTypes();
    EXPECT_EQ(all.size(), types);

    int globs = 0, aliases = 0, parents = 0;
    std::set<std::string> withDeclaredParents;
    std::istringstream lines(runXmllint(
        "//*[local-name()='mime-type'][*[local-name()='sub-class-of']]/@type"));
    for (std::string line; std::getline(lines, line);) {
        const size_t open = line.find('"');
        if (open != std::string::npos)
            withDeclaredParents.insert(line.substr(open + 1, line.rfind('"') - open - 1));
    }
    ASSERT_FALSE(withDeclaredParents.empty());
    for (const ZMimeType &t : all) {
        globs += ZMimeTypePrivate(t).globPatterns.size();
        aliases += provider.aliasesForName(t.name()).size();
        const ZStringList p = provider.parentMimeTypes(t.name());
        if (withDeclaredParents.count(t.name().toStdString())) {
            parents += p.size();
        } else {
            const ZString implicit = ZMimeProviderBase::implicitParent(t.name());
            EXPECT_EQ(joined(p), implicit.toStdString()) << t.name().toStdString();
        }
    }
    EXPECT_EQ(globs, xmllintCount("glob"));
    EXPECT_EQ(aliases, xmllintCount("alias"));
    EXPECT_EQ(parents, xmllintCount("sub-class-of"));
}

TEST(MimeProvider, ImplicitParents)
{
    struct Case { const char *name; const char *parent; };
    const Case cases[] = {
        {"text/html", "text/plain"},
        // Every text file is also a byte stream, as the definitions' own rules say.
        {"text/plain", "application/octet-stream"},
        {"inode/directory", ""},
        {"all/all", ""},
        {"fonts/x", ""},
        {"print/x", ""},
        {"uri/x", ""},
        {"image/png", "application/octet-stream"},
        {"noslash", "application/octet-stream"},
        {"Text/html", "application/octet-stream"},
        {"application/octet-stream", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ZMimeProviderBase::implicitParent(L1(c.name)).toStdString(), c.parent) << c.name;
}

TEST(MimeProvider, ChecksAreDueOncePerInterval)
{
    struct Probe : ZMimeXMLProvider {
        Probe() : ZMimeXMLProvider(nullptr) {}
    } probe;
    const int saved = zmime_secondsBetweenChecks;
    zmime_secondsBetweenChecks = 3600;
    EXPECT_TRUE(probe.isCheckDue());
    EXPECT_FALSE(probe.isCheckDue());
    zmime_secondsBetweenChecks = 0;
    EXPECT_TRUE(probe.isCheckDue());
    zmime_secondsBetweenChecks = saved;
}

// ---- binary caches ----

// Big-endian words of a cache file image.
uint get32(const std::string &b, size_t off)
{
    return (uint(uchar(b[off])) << 24) | (uint(uchar(b[off + 1])) << 16) | (uint(uchar(b[off + 2])) << 8)
           | uint(uchar(b[off + 3]));
}
void put32(std::string &b, size_t off, uint v)
{
    b[off] = char(v >> 24);
    b[off + 1] = char(v >> 16);
    b[off + 2] = char(v >> 8);
    b[off + 3] = char(v);
}

class BinaryProvider : public MimeDataDirTest
{
protected:
    void SetUp() override
    {
        MimeDataDirTest::SetUp();
        ::mkdir(path("dirs/mime").c_str(), 0755);
        ::mkdir(path("dirs/mime/packages").c_str(), 0755);
        makeFile("dirs/mime/packages/zotest.xml", mimeFixtureXml());
        ASSERT_TRUE(runUpdateMimeDatabase("dirs"));
        cache = readAll(path("dirs/mime/mime.cache"));
        ASSERT_GT(cache.size(), 40u);
    }

    void writeCache(const std::string &bytes) { makeFile("dirs/mime/mime.cache", bytes); }

    std::string cache;
};

TEST_F(BinaryProvider, AFixtureCacheAnswersLikeItsDefinitions)
{
    ZMimeBinaryProvider provider(nullptr);
    ASSERT_TRUE(provider.hasCacheFiles());
    EXPECT_TRUE(provider.mimeTypeForName(L1("application/x-zotest-a")).isValid());
    EXPECT_FALSE(provider.mimeTypeForName(L1("application/x-zotest-b-alias")).isValid());
    EXPECT_EQ(provider.nameForAlias(L1("application/x-zotest-b-alias")).toStdString(), "application/x-zotest-b");
    EXPECT_EQ(provider.nameForAlias(L1("application/x-zotest-a")).toStdString(), "application/x-zotest-a");
    EXPECT_EQ(joined(provider.aliasesForName(L1("application/x-zotest-b"))), "application/x-zotest-b-alias");
    EXPECT_EQ(joined(provider.parentMimeTypes(L1("application/x-zotest-b"))), "application/x-zotest-base");
    EXPECT_EQ(joined(provider.parentMimeTypes(L1("application/x-zotest-a"))), "application/octet-stream");

    struct Case { const char *file; const char *types; const char *suffix; };
    const Case cases[] = {
        {"x.zconf", "application/x-zotest-a,application/x-zotest-b", "zconf"},
        {"X.ZCONF", "application/x-zotest-a,application/x-zotest-b", "zconf"},
        {"x.zta", "application/x-zotest-a", "zta"},
        {"ZOMAKE", "application/x-zotest-a", ""},
        {"a.ZSUB", "text/x-zotest-sub", "ZSUB"},
        {"a.zsub", "", ""},
        {".ztb", "", ""},          // the first character of a name is never compared
        {"a.ztb", "application/x-zotest-b", "ztb"},
        {"", "", "unchanged"},
    };
    for (const Case &c : cases) {
        ZString suffix = L1("unchanged");
        ZStringList types = provider.mimeTypeNamesForFileName(L1(c.file), &suffix);
        types.sort();
        EXPECT_EQ(joined(types), c.types) << c.file;
        if (*c.suffix || !*c.file) {
            EXPECT_EQ(suffix.toStdString(), c.suffix) << c.file;
        }
    }

    int accuracy = 0;
    EXPECT_EQ(provider.mimeTypeForData(ZByteArray("ZOBASE"), &accuracy).name().toStdString(),
              "application/x-zotest-base");
    EXPECT_EQ(accuracy, 70);
    accuracy = 0;
    EXPECT_EQ(provider.mimeTypeForData(ZByteArray("abZOOTHER"), &accuracy).name().toStdString(),
              "application/x-zotest-other");
    EXPECT_EQ(accuracy, 60);
    accuracy = 7;
    EXPECT_FALSE(provider.mimeTypeForData(ZByteArray("nothing"), &accuracy).isValid());
    EXPECT_EQ(accuracy, 7);

    ZMimeTypePrivate a;
    a.name = L1("application/x-zotest-a");
    provider.loadIconName(a);
    provider.loadGenericIconName(a);
    provider.loadMimeTypePrivate(a);
    EXPECT_EQ(a.iconName.toStdString(), "zotest-a-icon");
    EXPECT_EQ(a.genericIconName.toStdString(), "zotest-generic");
    EXPECT_EQ(a.localeComments.value(L1("en_US")).toStdString(), "Zo test A");
    EXPECT_EQ(a.localeComments.value(L1("de")).toStdString(), "Zo-Test A");
    EXPECT_EQ(joined(a.globPatterns), "*.zconf,*.zta,ZOMAKE");
    EXPECT_TRUE(a.loaded);
}

TEST_F(BinaryProvider, VersionsOtherThanOnePointOneOrTwoAreIgnored)
{
    struct Case { uint major, minor; bool valid; };
    const Case cases[] = {{1, 1, true}, {1, 2, true}, {1, 0, false}, {1, 3, false}, {2, 1, false}, {0, 0, false}};
    for (const Case &c : cases) {
        std::string bytes = cache;
        bytes[0] = char(c.major >> 8);
        bytes[1] = char(c.major);
        bytes[2] = char(c.minor >> 8);
        bytes[3] = char(c.minor);
        writeCache(bytes);
        ZMimeBinaryProvider provider(nullptr);
        EXPECT_EQ(provider.hasCacheFiles(), c.valid) << c.major << '.' << c.minor;
    }
}

// Every damaged cache is refused as a whole; no look-up reads outside the file.
TEST_F(BinaryProvider, DamagedCachesAreRefused)
{
    const uint aliasList = get32(cache, 4);
    const uint parentList = get32(cache, 8);
    const uint tree = get32(cache, 16);
    const uint firstRoot = get32(cache, tree + 4);
    const uint magic = get32(cache, 24);
    const uint firstMatch = get32(cache, magic + 8);
    const uint firstMatchlet = get32(cache, firstMatch + 12);
    ASSERT_GT(get32(cache, aliasList), 0u);
    ASSERT_GT(get32(cache, tree), 0u);
    ASSERT_GT(get32(cache, magic), 0u);

    struct Mutation { const char *what; std::function<void(std::string &)> apply; };
    const uint size = uint(cache.size());
    const Mutation mutations[] = {
        {"truncated to the header", [](std::string &b) { b.resize(40); }},
        {"truncated in the middle", [](std::string &b) { b.resize(b.size() / 2); }},
        {"shorter than the header", [](std::string &b) { b.resize(20); }},
        {"alias list past the end", [=](std::string &b) { put32(b, 4, size + 100); }},
        {"negative list offset", [](std::string &b) { put32(b, 20, 0x80000000u); }},
        {"huge alias count", [=](std::string &b) { put32(b, aliasList, 0x7fffffffu); }},
        {"negative alias count", [=](std::string &b) { put32(b, aliasList, 0xffffffffu); }},
        {"alias name past the end", [=](std::string &b) { put32(b, aliasList + 4, size); }},
        {"unterminated string", [=](std::string &b) { put32(b, aliasList + 4, size - 1); b[size - 1] = 'x'; }},
        {"parents block past the end", [=](std::string &b) { put32(b, parentList + 8, size - 2); }},
        {"suffix root count huge", [=](std::string &b) { put32(b, tree, 0x10000000u); }},
        {"suffix child loops to its own block",
         [=](std::string &b) { put32(b, firstRoot + 4, get32(b, tree)); put32(b, firstRoot + 8, firstRoot); }},
        {"magic match past the end", [=](std::string &b) { put32(b, magic + 8, size - 4); }},
        {"matchlet loops to itself",
         [=](std::string &b) { put32(b, firstMatchlet + 24, 1); put32(b, firstMatchlet + 28, firstMatchlet); }},
        {"matchlet value past the end", [=](std::string &b) { put32(b, firstMatchlet + 16, size - 2); }},
        {"matchlet mask past the end", [=](std::string &b) { put32(b, firstMatchlet + 20, size - 2); }},
        {"matchlet negative range", [=](std::string &b) { put32(b, firstMatchlet, 0xfffffff0u); }},
        {"matchlet range overflows", [=](std::string &b) {
             put32(b, firstMatchlet, 0x7ffffff0u); put32(b, firstMatchlet + 4, 0x7ffffff0u); }},
    };
    for (const Mutation &m : mutations) {
        std::string bytes = cache;
        m.apply(bytes);
        writeCache(bytes);
        ZMimeBinaryProvider provider(nullptr);
        EXPECT_FALSE(provider.hasCacheFiles()) << m.what;
        EXPECT_EQ(provider.cacheFileCount(), 0) << m.what;
        EXPECT_TRUE(provider.mimeTypeNamesForFileName(L1("x.zconf")).isEmpty()) << m.what;
        int accuracy = 0;
        EXPECT_FALSE(provider.mimeTypeForData(ZByteArray("ZOBASE"), &accuracy).isValid()) << m.what;
    }
}

TEST_F(BinaryProvider, ReadersStayInsideTheMapping)
{
    writeCache(cache);
    ZMimeCacheFile file(zpath("dirs/mime/mime.cache"));
    ASSERT_TRUE(file.isValid());
    const int size = int(cache.size());
    EXPECT_EQ(file.readUint32(size - 4), get32(cache, size_t(size) - 4));
    EXPECT_EQ(file.readUint32(size - 3), 0u);
    EXPECT_EQ(file.readUint16(size - 1), 0u);
    EXPECT_EQ(file.readUint32(-1), 0u);
    EXPECT_STREQ(file.stringAt(size), "");
    EXPECT_STREQ(file.stringAt(-5), "");
    EXPECT_EQ(file.bytesAt(size - 2, 4), nullptr);
    EXPECT_NE(file.bytesAt(size - 4, 4), nullptr);
}

TEST_F(BinaryProvider, VanishedCachesAreDroppedAtTheNextCheck)
{
    zmime_secondsBetweenChecks = 3600;
    ZMimeBinaryProvider provider(nullptr);
    ASSERT_TRUE(provider.hasCacheFiles());
    ASSERT_EQ(::remove(path("dirs/mime/mime.cache").c_str()), 0);
    EXPECT_FALSE(provider.mimeTypeNamesForFileName(L1("x.zta")).isEmpty()); // no check due yet
    zmime_secondsBetweenChecks = 0;
    EXPECT_TRUE(provider.mimeTypeNamesForFileName(L1("x.zta")).isEmpty());
    EXPECT_EQ(provider.cacheFileCount(), 0);
}

// Whatever valid caches the data locations hold (the fixture's, or the system's own), the
// database serves from the XML definitions.
TEST_F(BinaryProvider, TheDatabaseNeverKeepsTheBinaryProvider)
{
    std::vector<std::string> locations = {path("dirs")};
    struct stat st;
    if (::stat("/usr/share/mime/mime.cache", &st) == 0)
        locations.push_back("/usr/share");

    struct Case { const char *file; const char *type; const char *suffix; };
    const Case cases[] = {
        {"notes.txt", "text/plain", "txt"},
        {"paper.pdf", "application/pdf", "pdf"},
        {"PHOTO.PNG", "image/png", "png"},
        {"main.c", "text/x-csrc", "c"},
        {"src.tar.gz", "application/x-compressed-tar", "tar.gz"},
        {"CMakeLists.txt", "text/x-cmake", "txt"},
    };
    for (const std::string &location : locations) {
        ScopedEnv dataDirs("XDG_DATA_DIRS", location.c_str());
        ZMimeBinaryProvider probe(nullptr);
        ASSERT_TRUE(probe.hasCacheFiles()) << location;
        EXPECT_FALSE(probe.isValid()) << location;

        useXmlProvider(false);
        {
            ZMimeDatabasePrivate *d = ZMimeDatabasePrivate::instance();
            ZMutexLocker locker(&d->mutex);
            EXPECT_NE(dynamic_cast<ZMimeXMLProvider *>(d->provider()), nullptr) << location;
        }
        ZMimeDatabase db;
        for (const Case &c : cases) {
            EXPECT_EQ(db.mimeTypeForFile(L1(c.file), ZMimeDatabase::MatchNameOnly).name().toStdString(), c.type)
                    << location << ' ' << c.file;
            EXPECT_EQ(db.suffixForFileName(L1(c.file)).toStdString(), c.suffix) << location << ' ' << c.file;
        }
    }
    useXmlProvider(false);
}

} // namespace
