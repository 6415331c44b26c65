#include "helpset.h"

#include "corelib/io/zurl.h"
#include "help/zhelpdbreader_p.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// A file written by Python's sqlite3 module to the compressed help file layout, with rows
// the generator would never write (repeated metadata, empty titles, quotes and markers).
const char pythonWriter[] = R"py(
import sqlite3, struct, sys, zlib
db = sqlite3.connect(sys.argv[1])
for s in ['CREATE TABLE NamespaceTable (Id INTEGER PRIMARY KEY,Name TEXT )',
          'CREATE TABLE FilterAttributeTable (Id INTEGER PRIMARY KEY, Name TEXT )',
          'CREATE TABLE FilterNameTable (Id INTEGER PRIMARY KEY, Name TEXT )',
          'CREATE TABLE FilterTable (NameId INTEGER, FilterAttributeId INTEGER )',
          'CREATE TABLE IndexTable (Id INTEGER PRIMARY KEY, Name TEXT, Identifier TEXT, NamespaceId INTEGER, FileId INTEGER, Anchor TEXT )',
          'CREATE TABLE IndexItemTable (Id INTEGER, IndexId INTEGER )',
          'CREATE TABLE IndexFilterTable (FilterAttributeId INTEGER, IndexId INTEGER )',
          'CREATE TABLE ContentsTable (Id INTEGER PRIMARY KEY, NamespaceId INTEGER, Data BLOB )',
          'CREATE TABLE ContentsFilterTable (FilterAttributeId INTEGER, ContentsId INTEGER )',
          'CREATE TABLE FileAttributeSetTable (Id INTEGER, FilterAttributeId INTEGER )',
          'CREATE TABLE FileDataTable (Id INTEGER PRIMARY KEY, Data BLOB )',
          'CREATE TABLE FileFilterTable (FilterAttributeId INTEGER, FileId INTEGER )',
          'CREATE TABLE FileNameTable (FolderId INTEGER, Name TEXT, FileId INTEGER, Title TEXT )',
          'CREATE TABLE FolderTable(Id INTEGER PRIMARY KEY, Name Text, NamespaceID INTEGER )',
          'CREATE TABLE MetaDataTable(Name Text, Value BLOB )']:
    db.execute(s)
def packed(b): return struct.pack('>I', len(b)) + zlib.compress(b)
if sys.argv[2] == 'full':
    db.execute("INSERT INTO NamespaceTable VALUES (1, 'org.py')")
db.execute("INSERT INTO FolderTable VALUES (1, 'fold', 1)")
db.executemany('INSERT INTO FilterAttributeTable VALUES (?, ?)',
               [(1, 'a'), (2, 'b'), (3, 'c'), (4, "it's"), (5, '%1')])
db.execute("INSERT INTO FilterNameTable VALUES (1, 'F')")
db.executemany('INSERT INTO FilterTable VALUES (?, ?)', [(1, 1), (1, 3)])
db.executemany('INSERT INTO FileDataTable VALUES (?, ?)',
               [(1, b''), (2, packed(b'hello')), (3, packed(b'dot')), (4, b'\x00\x00\x00\x09garbage')])
db.executemany('INSERT INTO FileNameTable VALUES (?, ?, ?, ?)',
               [(0, '', 1, ''), (1, 'a.html', 2, ''), (1, './dot.html', 3, 'Dot'), (1, "q'%1.html", 4, 'Q')])
db.executemany('INSERT INTO FileFilterTable VALUES (?, ?)', [(1, 2), (2, 2), (1, 3), (4, 4), (5, 4)])
db.executemany('INSERT INTO FileAttributeSetTable VALUES (?, ?)', [(1, 1), (1, 2), (2, 3)])
db.executemany('INSERT INTO IndexTable VALUES (?, ?, ?, ?, ?, ?)',
               [(1, 'key', '', 1, 2, 'anc'), (2, 'key', 'ident', 1, 3, None), (3, '', '', 1, 2, ''),
                (4, "it's %2", 'q', 1, 4, '')])
db.executemany('INSERT INTO IndexFilterTable VALUES (?, ?)', [(1, 1), (2, 1), (1, 2), (4, 4)])
db.executemany('INSERT INTO ContentsTable VALUES (?, ?, ?)', [(1, 1, b'first'), (2, 1, b'second')])
db.executemany('INSERT INTO ContentsFilterTable VALUES (?, ?)', [(1, 1), (2, 1), (1, 2)])
db.executemany('INSERT INTO MetaDataTable VALUES (?, ?)',
               [('zchVersion', '1.0'), ('dup', 'x'), ('dup', 'y'), ('blob', b'\x01\x02')])
db.commit()
)py";

class Reader : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        dir = new std::string(makeTempDir("zohelpreader"));
        writeFile(*dir + "/writer.py", pythonWriter);
        for (const char *kind : { "full", "nonamespace" }) {
            const std::string out = runCommand("python3 " + *dir + "/writer.py " + *dir + "/" + kind
                                               + ".zch " + kind);
            ASSERT_TRUE(out.empty()) << out;
        }
    }
    static void TearDownTestSuite()
    {
        std::filesystem::remove_all(*dir);
        delete dir;
    }

    std::unique_ptr<ZHelpDBReader> open(const char *kind = "full")
    {
        auto reader = std::make_unique<ZHelpDBReader>(L(*dir + "/" + kind + ".zch"),
                                                      L(std::string("reader-") + kind), nullptr);
        EXPECT_TRUE(reader->open());
        return reader;
    }

    static std::string *dir;
};

std::string *Reader::dir = nullptr;

ZStringList list(std::initializer_list<const char *> items)
{
    ZStringList out;
    for (const char *s : items)
        out.append(L(s));
    return out;
}

std::vector<std::string> sorted(const ZStringList &items)
{
    std::vector<std::string> out;
    for (const ZString &s : items)
        out.push_back(s.toStdString());
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(Reader, OpensOnceAndRemovesItsConnection)
{
    {
        ZHelpDBReader missing(L(*dir + "/missing.zch"), L("reader-missing"), nullptr);
        EXPECT_FALSE(missing.open());
        EXPECT_TRUE(missing.errorString().isEmpty());
        EXPECT_FALSE(ZSqlDatabase::contains(L("reader-missing")));
        EXPECT_TRUE(missing.namespaceName().isEmpty());
        EXPECT_TRUE(missing.files({}).isEmpty());
        EXPECT_FALSE(missing.metaData(L("zchVersion")).isValid());
    }
    {
        // A folder is no database: the driver fails and the connection goes again.
        ZHelpDBReader folder(L(*dir), L("reader-folder"), nullptr);
        EXPECT_FALSE(folder.open());
        EXPECT_TRUE(folder.errorString().startsWith(
            L("Cannot open database '") + L(*dir) + L("' 'reader-folder': ")))
            << folder.errorString().toStdString();
        EXPECT_FALSE(ZSqlDatabase::contains(L("reader-folder")));
    }
    {
        auto reader = open();
        EXPECT_TRUE(reader->open());
        EXPECT_TRUE(ZSqlDatabase::contains(L("reader-full")));
        EXPECT_EQ(reader->fileName(), L(*dir + "/full.zch"));
    }
    EXPECT_FALSE(ZSqlDatabase::contains(L("reader-full")));
}

TEST_F(Reader, NamesFoldersFiltersAndSets)
{
    auto reader = open();
    EXPECT_EQ(reader->namespaceName(), L("org.py"));
    EXPECT_EQ(reader->virtualFolder(), L("fold"));
    EXPECT_EQ(reader->filterAttributeSets(), (ZList<ZStringList>{ list({ "a", "b" }), list({ "c" }) }));
    EXPECT_EQ(reader->customFilters(), list({ "F" }));
    EXPECT_EQ(sorted(reader->filterAttributes()), sorted(list({ "a", "b", "c", "it's", "%1" })));
    EXPECT_EQ(sorted(reader->filterAttributes(L("F"))), sorted(list({ "a", "c" })));
    EXPECT_TRUE(reader->filterAttributes(L("none")).isEmpty());
    EXPECT_EQ(reader->metaData(L("zchVersion")).toString(), L("1.0"));
    EXPECT_EQ(reader->metaData(L("blob")).toByteArray(), ZByteArray("\x01\x02", 2));
    EXPECT_FALSE(reader->metaData(L("dup")).isValid());
    EXPECT_FALSE(reader->metaData(L("absent")).isValid());
}

TEST_F(Reader, EmptyNamespaceIsAskedAgain)
{
    auto reader = open("nonamespace");
    EXPECT_TRUE(reader->namespaceName().isEmpty());
    const std::string out = sqliteRows(*dir + "/nonamespace.zch",
                                       "INSERT INTO NamespaceTable VALUES (1, 'late')");
    ASSERT_TRUE(out.empty()) << out;
    EXPECT_EQ(reader->namespaceName(), L("late"));
}

struct FilesCase
{
    std::initializer_list<const char *> attributes;
    const char *extension;
    std::initializer_list<const char *> files;
};

TEST_F(Reader, FilesIntersectAttributesAndMatchExtensionsLiterally)
{
    auto reader = open();
    const FilesCase cases[] = {
        { {}, "", { "fold/a.html", "fold/./dot.html", "fold/q'%1.html" } },
        { { "a" }, "", { "fold/a.html", "fold/./dot.html" } },
        { { "a", "b" }, "", { "fold/a.html" } },
        { { "b", "c" }, "", {} },
        { { "it's" }, "", { "fold/q'%1.html" } },
        { { "%1", "it's" }, "html", { "fold/q'%1.html" } },
        { {}, "html", { "fold/a.html", "fold/./dot.html", "fold/q'%1.html" } },
        { {}, "h'tml", {} },
    };
    for (const FilesCase &c : cases) {
        EXPECT_EQ(sorted(reader->files(list(c.attributes), L(c.extension))), sorted(list(c.files)))
            << c.extension << " " << c.attributes.size();
    }
}

TEST_F(Reader, ContainsFileComparesCountsPerAttribute)
{
    auto reader = open();
    struct Case
    {
        const char *folder;
        const char *file;
        std::initializer_list<const char *> attributes;
        bool contained;
    };
    const Case cases[] = {
        { "fold", "a.html", {}, true },
        { "fold", "a.html", { "a" }, true },
        { "fold", "a.html", { "a", "b" }, true },
        { "fold", "./dot.html", { "a", "b" }, false },
        { "fold", "./dot.html", { "a" }, true },
        { "fold", "dot.html", {}, false },
        { "fold", "q'%1.html", { "%1", "it's" }, true },
        { "", "a.html", {}, false },
        { "fold", "", {}, false },
        { "other", "a.html", {}, false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(reader->containsFile(L(c.folder), L(c.file), list(c.attributes)), c.contained)
            << c.folder << "/" << c.file;
}

TEST_F(Reader, FileDataIsUncompressed)
{
    auto reader = open();
    EXPECT_EQ(reader->fileData(L("fold"), L("a.html")), ZByteArray("hello"));
    EXPECT_EQ(reader->fileData(L("fold"), L("dot.html")), ZByteArray("dot"));
    EXPECT_TRUE(reader->fileData(L("fold"), L("q'%1.html")).isEmpty());
    EXPECT_TRUE(reader->fileData(L("other"), L("a.html")).isEmpty());
    EXPECT_TRUE(reader->fileData(L("fold"), ZString()).isEmpty());
}

TEST_F(Reader, KeywordsAndTheirLinks)
{
    auto reader = open();
    EXPECT_EQ(sorted(reader->indexKeywords({})), sorted(list({ "key", "it's %2" })));
    EXPECT_EQ(reader->indexKeywords(list({ "a", "b" })), list({ "key" }));

    ZMap<ZString, ZUrl> links;
    reader->linksForKeyword(L("key"), {}, links);
    ASSERT_EQ(links.size(), 2);
    const ZUrl first = links.value(L("key : a.html"));
    EXPECT_EQ(first.scheme(), L("zohelp"));
    EXPECT_EQ(first.host(), L("org.py"));
    EXPECT_EQ(first.path(), L("/fold/a.html"));
    EXPECT_EQ(first.fragment(), L("anc"));
    // The URL normalises the stored "./".
    EXPECT_EQ(links.value(L("Dot")).path(), L("/fold/dot.html"));

    // Links are added, never replaced.
    reader->linksForKeyword(L("key"), list({ "a", "b" }), links);
    EXPECT_EQ(links.size(), 3);
    EXPECT_EQ(links.values(L("key : a.html")).size(), 2);

    ZMap<ZString, ZUrl> quoted;
    reader->linksForKeyword(L("it's %2"), list({ "it's" }), quoted);
    EXPECT_EQ(quoted.value(L("Q")).path(ZUrl::FullyDecoded), L("/fold/q'%1.html"));

    ZMap<ZString, ZUrl> ids;
    reader->linksForIdentifier(L("ident"), list({ "a" }), ids);
    EXPECT_EQ(ids.keys(), list({ "Dot" }));
    reader->linksForIdentifier(L(""), {}, ids);
    // Identifiers get no replacement title.
    EXPECT_TRUE(ids.contains(ZString()) || ids.contains(L("")));
}

TEST_F(Reader, AttributeCacheKeepsIdsWhileTheSetGrows)
{
    auto reader = open();
    EXPECT_EQ(reader->indexIdsForAttributes(list({ "a" })), (ZSet<int>{ 1, 2 }));
    EXPECT_EQ(reader->indexIdsForAttributes(list({ "a", "b" })), ZSet<int>{ 1 });
    EXPECT_TRUE(reader->indexIdsForAttributes({}).isEmpty());

    ZMap<ZString, ZUrl> links;
    // With the cache only the cached ids count, whatever attributes are passed, and the stored
    // empty title stays.
    EXPECT_TRUE(reader->setAttributesCache(list({ "a", "b" }), ZSet<int>{ 2 }));
    reader->linksForKeyword(L("key"), list({ "x" }), links);
    EXPECT_EQ(links.keys(), list({ "Dot" }));

    // A grown set keeps the ids given before.
    reader->setAttributesCache(list({ "a", "b", "c" }), ZSet<int>{ 1 });
    links.clear();
    reader->linksForKeyword(L("key"), list({ "x" }), links);
    EXPECT_EQ(links.keys(), list({ "Dot" }));

    // A set that lost an attribute takes the new ids.
    reader->setAttributesCache(list({ "a", "c" }), ZSet<int>{ 1 });
    links.clear();
    reader->linksForKeyword(L("key"), list({ "x" }), links);
    EXPECT_EQ(links.keys(), ZStringList{ ZString() });

    // One attribute turns the cache off: the attribute tables decide again.
    reader->setAttributesCache(list({ "a" }), ZSet<int>{});
    links.clear();
    reader->linksForKeyword(L("key"), list({ "a" }), links);
    EXPECT_EQ(links.size(), 2);
}

TEST_F(Reader, ContentsAndUrls)
{
    auto reader = open();
    EXPECT_EQ(reader->contentsData({}).size(), 2);
    EXPECT_EQ(reader->contentsData(list({ "a", "b" })), ZList<ZByteArray>{ ZByteArray("first") });

    struct Case
    {
        const char *relative;
        const char *path;
        const char *fragment;
    };
    const Case cases[] = {
        { "a.html#top", "/fold/a.html", "top" },
        { "a.html", "/fold/a.html", "" },
        { "a.html#one#two", "/fold/a.html", "one#two" },
        { "100%.html", "/fold/100%.html", "" },
    };
    for (const Case &c : cases) {
        const ZUrl url = reader->urlForPath(L(c.relative));
        EXPECT_EQ(url.path(ZUrl::FullyDecoded), L(c.path)) << c.relative;
        EXPECT_EQ(url.host(), L("org.py"));
        EXPECT_EQ(url.fragment(), L(c.fragment)) << c.relative;
        EXPECT_EQ(url.scheme(), L("zohelp"));
    }
}

TEST(ZHelpDBReader, EscapeQuotesDoublesEachQuote)
{
    EXPECT_EQ(ZHelpDBReader::escapeQuotes(L("it's")), L("it''s"));
    EXPECT_EQ(ZHelpDBReader::escapeQuotes(L("''")), L("''''"));
    EXPECT_EQ(ZHelpDBReader::escapeQuotes(L("%1")), L("%1"));
}

// The generator's output read back: every stored file, its data and its contents.
TEST(ZHelpDBReader, ReadsWhatTheGeneratorWrote)
{
    HelpSet set;
    set.create();
    ZHelpGenerator generator;
    const std::string out = set.dir + "/set.zch";
    ASSERT_TRUE(generator.generate(&set.data, L(out))) << generator.error().toStdString();

    ZHelpDBReader reader(L(out), L("reader-generated"), nullptr);
    ASSERT_TRUE(reader.open());
    EXPECT_EQ(reader.namespaceName(), L("org.zo.test"));
    EXPECT_EQ(sorted(reader.files(list({ "zo" }))),
              sorted(list({ "doc/index.html", "doc/sub/page.html", "doc/notes.txt" })));
    EXPECT_EQ(reader.files(list({ "extra" })), list({ "doc/index.html" }));
    EXPECT_EQ(reader.fileData(L("doc"), L("sub/page.html")), ZByteArray(HelpSet::pageHtml().c_str()));
    EXPECT_EQ(reader.fileData(L("doc"), L("index.html")), ZByteArray(HelpSet::indexHtml()));
    EXPECT_EQ(reader.filterAttributeSets(),
              (ZList<ZStringList>{ list({ "zo", "5.3" }), list({ "zo", "extra" }) }));
    EXPECT_EQ(reader.contentsData(list({ "5.3" })).size(), 1);
    EXPECT_EQ(reader.metaData(L("author")).toString(), L("Me"));
    EXPECT_FALSE(reader.metaData(L("zchVersion")).isValid());
    EXPECT_TRUE(reader.metaData(L("CreationDate")).isValid());

    ZMap<ZString, ZUrl> links;
    reader.linksForKeyword(L("Page"), list({ "zo", "5.3" }), links);
    EXPECT_EQ(links.values(L("Seite \xc3\xa4")).size(), 2);
    reader.linksForIdentifier(L("id1"), list({ "extra" }), links);
    EXPECT_EQ(links.value(L("Main & Index")).path(), L("/doc/index.html"));
    EXPECT_EQ(links.value(L("Main & Index")).host(), L("org.zo.test"));
    set.remove();
}

} // namespace
