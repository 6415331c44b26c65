#include "corelib/kernel/zcoreapplication.h"
#include "helpset.h"

#include "help/zhelpcollectionhandler_p.h"
#include "sql/kernel/zsqlquery.h"

#include <algorithm>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

class Collection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        set.create();
        ASSERT_FALSE(set.dir.empty());
        collection = set.dir + "/c/collection.zhc";
        std::filesystem::create_directories(set.dir + "/c");
    }
    void TearDown() override { set.remove(); }

    // A help file of the set under another namespace and folder.
    std::string helpFile(const char *name, const char *ns, const char *folder)
    {
        TestHelpData data = set.data;
        data.ns = L(ns);
        data.folder = L(folder);
        ZHelpGenerator generator;
        const std::string path = set.dir + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_TRUE(generator.generate(&data, L(path))) << generator.error().toStdString();
        return path;
    }

    void watch(ZHelpCollectionHandler &handler)
    {
        ZObject::connect(&handler, &ZHelpCollectionHandler::error,
                         [this](const ZString &m) { errors.push_back(m.toStdString()); });
    }

    static std::vector<std::string> entries(const ZHelpCollectionHandler &handler)
    {
        std::vector<std::string> out;
        for (const auto &e : handler.registeredDocumentations())
            out.push_back((e.namespaceName + L("|") + e.folderName + L("|") + e.filePath).toStdString());
        std::sort(out.begin(), out.end());
        return out;
    }

    HelpSet set;
    std::string collection;
    std::vector<std::string> errors;
};

TEST_F(Collection, EveryOperationBeforeOpenFailsAsMarked)
{
    ZHelpCollectionHandler handler(L(collection));
    watch(handler);
    const std::string notSetUp = "The collection file '" + collection + "' is not set up yet.";

    struct Case
    {
        const char *name;
        std::function<bool()> call;
        bool message;
    };
    const Case cases[] = {
        { "copy", [&] { return handler.copyCollectionFile(L(set.dir + "/x.zhc")); }, false },
        { "customFilters", [&] { return !handler.customFilters().isEmpty(); }, false },
        { "removeCustomFilter", [&] { return handler.removeCustomFilter(L("f")); }, true },
        { "addCustomFilter", [&] { return handler.addCustomFilter(L("f"), { L("a") }); }, true },
        { "registered", [&] { return !handler.registeredDocumentations().isEmpty(); }, false },
        { "register", [&] { return handler.registerDocumentation(L(set.dir + "/h.zch")); }, true },
        { "unregister", [&] { return handler.unregisterDocumentation(L("n")); }, true },
        { "customValue", [&] { return handler.customValue(L("k"), 7).toInt() != 7; }, false },
        { "setCustomValue", [&] { return handler.setCustomValue(L("k"), 1); }, true },
        { "removeCustomValue", [&] { return handler.removeCustomValue(L("k")); }, true },
        { "filterAttributes", [&] { return !handler.filterAttributes().isEmpty(); }, false },
        { "filterAttributesOf", [&] { return !handler.filterAttributes(L("f")).isEmpty(); }, false },
    };
    for (const Case &c : cases) {
        errors.clear();
        EXPECT_FALSE(c.call()) << c.name;
        EXPECT_EQ(errors, c.message ? std::vector<std::string>{ notSetUp } : std::vector<std::string>{})
            << c.name;
    }
    EXPECT_FALSE(std::filesystem::exists(collection));
    EXPECT_FALSE(std::filesystem::exists(set.dir + "/x.zhc"));
}

TEST_F(Collection, RelativeNameBecomesAbsolute)
{
    const std::string cwd = std::filesystem::current_path().string();
    ZHelpCollectionHandler handler(L("sub/../rel.zhc"));
    EXPECT_EQ(handler.collectionFile(), L(cwd + "/rel.zhc"));
    ZHelpCollectionHandler absolute(L(collection));
    EXPECT_EQ(absolute.collectionFile(), L(collection));
}

TEST_F(Collection, OpenCreatesTheSixTablesOnce)
{
    const int before = ZSqlDatabase::connectionNames().size();
    {
        ZHelpCollectionHandler handler(L(collection));
        ASSERT_TRUE(handler.openCollection());
        ASSERT_TRUE(handler.openCollection());
        EXPECT_EQ(ZSqlDatabase::connectionNames().size(), before + 1);
    }
    EXPECT_EQ(ZSqlDatabase::connectionNames().size(), before);
    const std::string schema =
        "CREATE TABLE NamespaceTable (Id INTEGER PRIMARY KEY, Name TEXT, FilePath TEXT )\n"
        "CREATE TABLE FolderTable (Id INTEGER PRIMARY KEY, NamespaceId INTEGER, Name TEXT )\n"
        "CREATE TABLE FilterAttributeTable (Id INTEGER PRIMARY KEY, Name TEXT )\n"
        "CREATE TABLE FilterNameTable (Id INTEGER PRIMARY KEY, Name TEXT )\n"
        "CREATE TABLE FilterTable (NameId INTEGER, FilterAttributeId INTEGER )\n"
        "CREATE TABLE SettingsTable (Key TEXT PRIMARY KEY, Value BLOB )";
    // The settings key's primary key brings SQLite's own index; nothing else exists.
    EXPECT_EQ(sqliteRows(collection, "SELECT sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY rowid"),
              schema);
    {
        ZHelpCollectionHandler again(L(collection));
        ASSERT_TRUE(again.openCollection());
    }
    EXPECT_EQ(sqliteRows(collection, "SELECT sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY rowid"),
              schema);
}

TEST_F(Collection, PartialSchemaCountsAsSetUp)
{
    ASSERT_EQ(sqliteRows(collection, "CREATE TABLE NamespaceTable (Id INTEGER PRIMARY KEY, Name TEXT, FilePath TEXT )"), "");
    ZHelpCollectionHandler handler(L(collection));
    watch(handler);
    ASSERT_TRUE(handler.openCollection());
    EXPECT_FALSE(handler.setCustomValue(L("k"), 1));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(sqliteRows(collection, "SELECT count(*) FROM sqlite_master"), "1");
}

TEST_F(Collection, OpenFailureGivesTheConnectionUp)
{
    const std::string bad = set.dir + "/missing/folder/c.zhc";
    const int before = ZSqlDatabase::connectionNames().size();
    ZHelpCollectionHandler handler(L(bad));
    watch(handler);
    EXPECT_FALSE(handler.openCollection());
    EXPECT_EQ(errors, std::vector<std::string>{ "Cannot open collection file: " + bad });
    EXPECT_EQ(ZSqlDatabase::connectionNames().size(), before);
    // A database that is not one: its tables cannot be created.
    writeFile(collection, std::string(4096, 'x'));
    ZHelpCollectionHandler garbage(L(collection));
    watch(garbage);
    errors.clear();
    EXPECT_FALSE(garbage.openCollection());
    EXPECT_EQ(errors, std::vector<std::string>{ "Cannot create tables in file " + collection + "." });
    EXPECT_EQ(ZSqlDatabase::connectionNames().size(), before);
}

TEST_F(Collection, RegistersAndUnregistersDocumentation)
{
    const std::string local = helpFile("c/local.zch", "org.zo.local", "local");
    const std::string far = helpFile("far/away.zch", "org.zo.far", "far");
    ZHelpCollectionHandler handler(L(collection));
    watch(handler);
    ASSERT_TRUE(handler.openCollection());
    ASSERT_TRUE(handler.registerDocumentation(L(local)));
    ASSERT_TRUE(handler.registerDocumentation(L(far)));
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(entries(handler), (std::vector<std::string>{ "org.zo.far|far|../far/away.zch",
                                                           "org.zo.local|local|local.zch" }));
    // The help file's attributes and custom filters came along.
    std::vector<std::string> attributes;
    for (const ZString &a : handler.filterAttributes())
        attributes.push_back(a.toStdString());
    std::sort(attributes.begin(), attributes.end());
    EXPECT_EQ(attributes, (std::vector<std::string>{ "5.3", "extra", "new", "zo" }));
    EXPECT_EQ(handler.customFilters(), (ZStringList{ L("Zo 5"), L("Extra") }));
    EXPECT_EQ(handler.filterAttributes(L("Extra")), (ZStringList{ L("extra"), L("new") }));
    // Look-up indexes were added to the help file itself.
    EXPECT_EQ(sqliteRows(local, "SELECT name FROM sqlite_master WHERE type='index' ORDER BY name"),
              "FileIdIndex\nFileNameIndex\nNameIndex");
    EXPECT_FALSE(ZSqlDatabase::contains(L("optimize")));

    struct Failure
    {
        std::string file;
        std::string message;
    };
    writeFile(set.dir + "/plain.db", "");
    ASSERT_EQ(sqliteRows(set.dir + "/plain.db", "CREATE TABLE NamespaceTable (Id INTEGER, Name TEXT)"), "");
    const Failure failures[] = {
        { local, "Namespace org.zo.local already exists." },
        { set.dir + "/none.zch", "Cannot open documentation file " + set.dir + "/none.zch." },
        { set.dir + "/plain.db", "Invalid documentation file '" + set.dir + "/plain.db'." },
    };
    for (const Failure &f : failures) {
        errors.clear();
        EXPECT_FALSE(handler.registerDocumentation(L(f.file)));
        EXPECT_EQ(errors, std::vector<std::string>{ f.message });
    }
    EXPECT_EQ(entries(handler).size(), 2u);

    errors.clear();
    EXPECT_FALSE(handler.unregisterDocumentation(L("org.zo.none")));
    EXPECT_EQ(errors, std::vector<std::string>{ "The namespace org.zo.none was not registered." });
    EXPECT_TRUE(handler.unregisterDocumentation(L("org.zo.local")));
    EXPECT_EQ(entries(handler), std::vector<std::string>{ "org.zo.far|far|../far/away.zch" });
    EXPECT_EQ(sqliteRows(collection, "SELECT count(*) FROM FolderTable"), "1");
    // Filters and attributes stay.
    EXPECT_EQ(handler.filterAttributes().size(), 4);
    EXPECT_EQ(handler.customFilters().size(), 2);
}

TEST_F(Collection, CopyKeepsRelationsAndRewritesPaths)
{
    const std::string a = helpFile("c/a.zch", "org.zo.a", "a");
    const std::string b = helpFile("c/b.zch", "org.zo.b", "b");
    const std::string c = helpFile("c/docs/c.zch", "org.zo.c", "c");
    ZHelpCollectionHandler handler(L(collection));
    watch(handler);
    ASSERT_TRUE(handler.openCollection());
    for (const std::string &f : { a, b, c })
        ASSERT_TRUE(handler.registerDocumentation(L(f)));
    // Gaps in the ids: the middle namespace and a filter go.
    ASSERT_TRUE(handler.unregisterDocumentation(L("org.zo.b")));
    ASSERT_TRUE(handler.removeCustomFilter(L("Zo 5")));
    ASSERT_TRUE(handler.addCustomFilter(L("Mine"), { L("new"), L("zo") }));
    ASSERT_TRUE(handler.setCustomValue(L("CurrentFilter"), L("Mine")));
    ASSERT_TRUE(handler.setCustomValue(L("CluceneSearchNamespaces"), L("org.zo.a|")));
    const ZByteArray blob("\x00\x01\xff", 3);
    ASSERT_TRUE(handler.setCustomValue(L("Blob"), blob));

    const std::string target = set.dir + "/new/deeper/copy.zhc";
    ASSERT_TRUE(handler.copyCollectionFile(L(target)));
    EXPECT_TRUE(errors.empty());

    ZHelpCollectionHandler copy(L(target));
    ASSERT_TRUE(copy.openCollection());
    EXPECT_EQ(entries(copy), (std::vector<std::string>{ "org.zo.a|a|../../c/a.zch",
                                                        "org.zo.c|c|../../c/docs/c.zch" }));
    EXPECT_EQ(copy.customFilters(), (ZStringList{ L("Extra"), L("Mine") }));
    EXPECT_EQ(copy.filterAttributes(L("Mine")), (ZStringList{ L("new"), L("zo") }));
    EXPECT_EQ(copy.filterAttributes(L("Extra")), (ZStringList{ L("extra"), L("new") }));
    EXPECT_EQ(copy.customValue(L("CurrentFilter"), ZVariant()).toString(), L("Mine"));
    EXPECT_EQ(copy.customValue(L("Blob"), ZVariant()).toByteArray(), blob);
    EXPECT_FALSE(copy.customValue(L("CluceneSearchNamespaces"), ZVariant()).isValid());
    // The help files resolve from the copy's folder.
    for (const auto &e : copy.registeredDocumentations())
        EXPECT_TRUE(std::filesystem::exists(set.dir + "/new/deeper/" + e.filePath.toStdString()));

    errors.clear();
    const std::string before = sqliteRows(target, "SELECT count(*) FROM NamespaceTable");
    EXPECT_FALSE(handler.copyCollectionFile(L(target)));
    EXPECT_EQ(errors, std::vector<std::string>{ "The collection file '" + target + "' already exists." });
    EXPECT_EQ(sqliteRows(target, "SELECT count(*) FROM NamespaceTable"), before);
}

TEST_F(Collection, CustomFiltersAndValues)
{
    ZHelpCollectionHandler handler(L(collection));
    watch(handler);
    ASSERT_TRUE(handler.openCollection());

    EXPECT_FALSE(handler.addCustomFilter(ZString(), { L("a") }));
    ASSERT_TRUE(handler.addCustomFilter(L("F"), { L("a"), L("a"), L("b") }));
    EXPECT_EQ(sqliteRows(collection, "SELECT NameId, FilterAttributeId FROM FilterTable"), "1|1\n1|1\n1|2");
    ASSERT_TRUE(handler.addCustomFilter(L("F"), { L("c") }));
    EXPECT_EQ(handler.filterAttributes(L("F")), ZStringList{ L("c") });
    EXPECT_EQ(sqliteRows(collection, "SELECT Id FROM FilterNameTable"), "1");
    ASSERT_TRUE(handler.addCustomFilter(L("F"), {}));
    EXPECT_TRUE(handler.filterAttributes(L("F")).isEmpty());
    EXPECT_TRUE(handler.removeCustomFilter(L("F")));
    EXPECT_EQ(handler.filterAttributes(), (ZStringList{ L("a"), L("b"), L("c") }));
    EXPECT_FALSE(handler.removeCustomFilter(L("F")));
    EXPECT_FALSE(handler.removeCustomFilter(ZString()));
    EXPECT_EQ(errors, std::vector<std::string>{ "Unknown filter 'F'." });

    EXPECT_EQ(handler.customValue(L("k"), 42).toInt(), 42);
    ASSERT_TRUE(handler.setCustomValue(L("k"), L("one")));
    ASSERT_TRUE(handler.setCustomValue(L("k"), L("two")));
    EXPECT_EQ(handler.customValue(L("k"), 42).toString(), L("two"));
    EXPECT_EQ(sqliteRows(collection, "SELECT Key, Value FROM SettingsTable"), "k|two");
    EXPECT_TRUE(handler.removeCustomValue(L("k")));
    EXPECT_TRUE(handler.removeCustomValue(L("k")));
    EXPECT_EQ(handler.customValue(L("k"), 42).toInt(), 42);
}

} // namespace

namespace {

// A collection written by Python's sqlite3 module to the file's layout.
TEST_F(Collection, ReadsAFilePythonWrote)
{
    const std::string script = R"py(
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
for s in ['CREATE TABLE NamespaceTable (Id INTEGER PRIMARY KEY, Name TEXT, FilePath TEXT )',
          'CREATE TABLE FolderTable (Id INTEGER PRIMARY KEY, NamespaceId INTEGER, Name TEXT )',
          'CREATE TABLE FilterAttributeTable (Id INTEGER PRIMARY KEY, Name TEXT )',
          'CREATE TABLE FilterNameTable (Id INTEGER PRIMARY KEY, Name TEXT )',
          'CREATE TABLE FilterTable (NameId INTEGER, FilterAttributeId INTEGER )',
          'CREATE TABLE SettingsTable (Key TEXT PRIMARY KEY, Value BLOB )']:
    db.execute(s)
db.executemany('INSERT INTO NamespaceTable VALUES (?, ?, ?)',
               [(3, 'org.rel', 'docs/rel.zch'), (7, 'org.abs', '/abs/abs.zch'), (9, 'org.nofolder', 'x.zch')])
db.executemany('INSERT INTO FolderTable VALUES (?, ?, ?)', [(1, 7, 'absf'), (2, 3, 'relf')])
db.executemany('INSERT INTO FilterAttributeTable VALUES (?, ?)', [(4, 'a'), (5, 'b')])
db.execute("INSERT INTO FilterNameTable VALUES (8, 'F')")
db.executemany('INSERT INTO FilterTable VALUES (?, ?)', [(8, 5), (8, 4)])
db.executemany('INSERT INTO SettingsTable VALUES (?, ?)', [('text', 'value'), ('blob', b'\x00\x01')])
db.commit()
)py";
    writeFile(set.dir + "/writer.py", script);
    ASSERT_EQ(runCommand("python3 " + set.dir + "/writer.py " + collection), "");
    ZHelpCollectionHandler handler(L(collection));
    ASSERT_TRUE(handler.openCollection());
    EXPECT_EQ(entries(handler), (std::vector<std::string>{ "org.abs|absf|/abs/abs.zch",
                                                           "org.rel|relf|docs/rel.zch" }));
    EXPECT_EQ(handler.customFilters(), ZStringList{ L("F") });
    EXPECT_EQ(handler.filterAttributes(L("F")), (ZStringList{ L("b"), L("a") }));
    EXPECT_EQ(handler.customValue(L("text"), ZVariant()).toString(), L("value"));
    EXPECT_EQ(handler.customValue(L("blob"), ZVariant()).toByteArray(), ZByteArray("\x00\x01", 2));
    // A namespace without a folder is invisible, yet still blocks its name.
    EXPECT_TRUE(handler.unregisterDocumentation(L("org.nofolder")));
}

} // namespace

namespace {

// Without a "ZSQLITE" driver the handler says so and gives its connection up.
TEST_F(Collection, MissingDriverIsReported)
{
    // No plug-in folder either: an installed "ZSQLITE" plug-in would serve the name.
    const ZStringList paths = ZCoreApplication::libraryPaths();
    ZCoreApplication::setLibraryPaths(ZStringList());
    ZSqlDatabase::registerSqlDriver(L("ZSQLITE"), nullptr);
    if (ZSqlDatabase::isDriverAvailable(L("ZSQLITE"))) {
        ZSqlDatabase::registerSqlDriver(L("ZSQLITE"), new ZSqlDriverCreator<ZSQLiteDriver>);
        ZCoreApplication::setLibraryPaths(paths);
        FAIL() << "a driver plug-in was loaded before this test";
    }
    const int before = ZSqlDatabase::connectionNames().size();
    {
        ZHelpCollectionHandler handler(L(collection));
        watch(handler);
        EXPECT_FALSE(handler.openCollection());
        EXPECT_EQ(ZSqlDatabase::connectionNames().size(), before);
    }
    ZSqlDatabase::registerSqlDriver(L("ZSQLITE"), new ZSqlDriverCreator<ZSQLiteDriver>);
    ZCoreApplication::setLibraryPaths(paths);
    EXPECT_EQ(errors, std::vector<std::string>{ "Cannot load sqlite database driver." });
    EXPECT_FALSE(std::filesystem::exists(collection));
}

} // namespace
