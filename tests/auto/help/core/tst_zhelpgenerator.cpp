#include "helpset.h"

#include "corelib/io/zdatastream.h"

#include <algorithm>
#include <vector>

namespace {

// A ZString as the contents stream writes it: byte count, then UTF-16 big-endian units.
std::string streamString(const std::u16string &s)
{
    std::string out;
    const uint32_t n = uint32_t(s.size() * 2);
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((n >> shift) & 0xff);
    for (char16_t c : s) {
        out += char(c >> 8);
        out += char(c & 0xff);
    }
    return out;
}

std::string entry(int depth, const std::u16string &ref, const std::u16string &title)
{
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((uint32_t(depth) >> shift) & 0xff);
    return out + streamString(ref) + streamString(title);
}

std::string hex(const std::string &bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

class Generator : public ::testing::Test
{
protected:
    void SetUp() override
    {
        set.create();
        ASSERT_FALSE(set.dir.empty());
        out = set.dir + "/out.zch";
        ZObject::connect(&generator, &ZHelpGenerator::warning,
                         [this](const ZString &w) { warnings.push_back(w.toStdString()); });
        ZObject::connect(&generator, &ZHelpGenerator::progressChanged,
                         [this](double p) { progress.push_back(p); });
        ZObject::connect(&generator, &ZHelpGenerator::statusChanged,
                         [this](const ZString &s) { statuses.push_back(s.toStdString()); });
    }
    void TearDown() override { set.remove(); }

    std::string rows(const char *sql) const { return sqliteRows(out, sql); }

    HelpSet set;
    std::string out;
    ZHelpGenerator generator;
    std::vector<std::string> warnings;
    std::vector<double> progress;
    std::vector<std::string> statuses;
};

TEST_F(Generator, WritesEveryTableOfTheFormat)
{
    ASSERT_TRUE(generator.generate(&set.data, L(out))) << generator.error().toStdString();
    EXPECT_TRUE(generator.error().isEmpty());
    EXPECT_FALSE(ZSqlDatabase::contains(L("builder")));
    EXPECT_EQ(warnings, std::vector<std::string>{ "The file " + set.root
                                                  + "/nothere.html does not exist! Skipping it." });

    EXPECT_EQ(rows("SELECT type, name FROM sqlite_master ORDER BY rowid"),
              "table|NamespaceTable\ntable|FilterAttributeTable\ntable|FilterNameTable\n"
              "table|FilterTable\ntable|IndexTable\ntable|IndexItemTable\ntable|IndexFilterTable\n"
              "table|ContentsTable\ntable|ContentsFilterTable\ntable|FileAttributeSetTable\n"
              "table|FileDataTable\ntable|FileFilterTable\ntable|FileNameTable\ntable|FolderTable\n"
              "table|MetaDataTable");
    EXPECT_EQ(rows("SELECT sql FROM sqlite_master WHERE name='FolderTable'"),
              "CREATE TABLE FolderTable(Id INTEGER PRIMARY KEY, Name Text, NamespaceID INTEGER )");
    EXPECT_EQ(rows("SELECT * FROM NamespaceTable"), "1|org.zo.test");
    EXPECT_EQ(rows("SELECT * FROM FolderTable"), "1|doc|1");
    // Custom filters' attributes come first, then the sections' in order.
    EXPECT_EQ(rows("SELECT * FROM FilterAttributeTable"), "1|zo\n2|5.3\n3|extra\n4|new");
    EXPECT_EQ(rows("SELECT * FROM FilterNameTable"), "1|Zo 5\n2|Extra");
    EXPECT_EQ(rows("SELECT * FROM FilterTable"), "1|1\n1|2\n2|3\n2|4");
    EXPECT_EQ(rows("SELECT Id FROM FileDataTable"), "1\n2\n3\n4");
    // The placeholder is empty or null.
    EXPECT_EQ(rows("SELECT ifnull(length(Data), 0) FROM FileDataTable WHERE Id=1"), "0");
    EXPECT_EQ(rows("SELECT * FROM FileNameTable"),
              "0||1|\n1|index.html|2|Main & Index\n1|sub/page.html|3|Seite \xc3\xa4\n"
              "1|notes.txt|4|notes.txt");
    EXPECT_EQ(rows("SELECT * FROM FileAttributeSetTable"), "1|1\n1|2\n2|1\n2|3");
    // index.html is in both sections: it gains only the second section's new attribute.
    EXPECT_EQ(rows("SELECT * FROM FileFilterTable"), "1|2\n2|2\n1|3\n2|3\n1|4\n2|4\n3|2");
    EXPECT_EQ(rows("SELECT Id, NamespaceId, ifnull(length(Data), 0) FROM ContentsTable WHERE Id=2"),
              "2|1|0");
    EXPECT_EQ(rows("SELECT * FROM ContentsFilterTable"), "1|1\n2|1\n1|2\n3|2");
    EXPECT_EQ(rows("SELECT Id, Name, Identifier, NamespaceId, FileId, Anchor FROM IndexTable"),
              "1|Index|id1|1|2|\n2|Page||1|3|top\n3|Page||1|3|\n4|Lost||1|1|a\n5|Index|id1|1|2|");
    EXPECT_EQ(rows("SELECT * FROM IndexFilterTable"),
              "1|1\n2|1\n1|2\n2|2\n1|3\n2|3\n1|4\n2|4\n1|5\n3|5");
    EXPECT_EQ(rows("SELECT count(*) FROM IndexItemTable"), "0");
    EXPECT_EQ(rows("SELECT Name, Value FROM MetaDataTable WHERE Name<>'CreationDate'"),
              "zchVersion|1.0\nauthor|Me\nzchVersion|2.0");
    // Local time in ISO 8601, without a zone.
    EXPECT_EQ(rows("SELECT count(*) FROM MetaDataTable WHERE Name='CreationDate' AND "
                   "Value GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]T[0-9][0-9]:[0-9][0-9]:[0-9][0-9]'"),
              "1");
    EXPECT_EQ(rows("SELECT rowid FROM MetaDataTable WHERE Name='CreationDate'"), "2");
}

TEST_F(Generator, ContentsAndFileBlobsReadBackByPython)
{
    ASSERT_TRUE(generator.generate(&set.data, L(out))) << generator.error().toStdString();
    const std::string expected = entry(0, u"index.html", u"Index")
        + entry(1, u"sub/page.html#x", u"Page") + entry(2, u"sub/page.html#deep", u"Deep")
        + entry(1, u"notes.txt", u"Notes");
    EXPECT_EQ(rows("SELECT hex(Data) FROM ContentsTable WHERE Id=1"), hex(expected));

    // Four bytes of length, big-endian, then a zlib stream of the file.
    const std::string script =
        "import sqlite3, zlib, struct, sys\n"
        "db = sqlite3.connect(sys.argv[1])\n"
        "for name, data in db.execute('SELECT b.Name, a.Data FROM FileDataTable a, FileNameTable b "
        "WHERE a.Id=b.FileId AND b.FolderId=1 ORDER BY a.Id'):\n"
        "    raw = open(sys.argv[2] + '/' + name, 'rb').read()\n"
        "    ok = struct.unpack('>I', data[:4])[0] == len(raw) and zlib.decompress(data[4:]) == raw\n"
        "    print(name, ok)\n";
    writeFile(set.dir + "/check.py", script);
    EXPECT_EQ(runCommand("python3 " + set.dir + "/check.py " + out + " " + set.root),
              "index.html True\nsub/page.html True\nnotes.txt True");
}

TEST_F(Generator, ReportsProgressAndStatusInOrder)
{
    ASSERT_TRUE(generator.generate(&set.data, L(out)));
    ASSERT_GE(progress.size(), 5u);
    EXPECT_EQ(progress[0], 0);
    EXPECT_EQ(progress[1], 1);
    EXPECT_EQ(progress[2], 2);
    EXPECT_EQ(progress[3], 3);
    EXPECT_EQ(progress.back(), 100);
    for (size_t i = 1; i < progress.size(); ++i) {
        EXPECT_GE(progress[i] - progress[i - 1], 1) << i;
        EXPECT_EQ(progress[i], double(int(progress[i])));
    }
    EXPECT_EQ(statuses.front(), "Building up file structure...");
    EXPECT_EQ(statuses[1], "Insert custom filters...");
    EXPECT_EQ(statuses[2], "Insert help data for filter section (1 of 2)...");
    EXPECT_EQ(statuses[3], "Insert files...");
    EXPECT_EQ(statuses.back(), "Documentation successfully generated.");
}

TEST_F(Generator, FileStepsGoInTwentiesThenTheRest)
{
    // 45 files, no custom filters (an infinite contents step), no keywords.
    TestHelpData data;
    data.ns = L("org.zo.many");
    data.folder = L("many");
    data.root = L(set.root);
    ZHelpDataFilterSection section;
    for (int i = 0; i < 45; ++i) {
        const std::string name = "f" + std::to_string(i) + ".txt";
        writeFile(set.root + "/" + name, name);
        section.addFile(L(name));
    }
    data.sections = { section };
    ASSERT_TRUE(generator.generate(&data, L(out))) << generator.error().toStdString();
    // 3 + 20/45*60 = 29.67 -> 30, 3 + 40/45*60 = 56.33 -> 57, then 60 + 3 = 63; the infinite
    // contents step hides everything after it up to 100.
    EXPECT_EQ(progress, (std::vector<double>{ 0, 1, 2, 3, 30, 57, 63, 100 }));

    data.filters = { customFilter("One", { L("a") }) };
    progress.clear();
    ASSERT_TRUE(generator.generate(&data, L(out)));
    // One custom filter: the contents step is 10.
    EXPECT_EQ(progress, (std::vector<double>{ 0, 1, 2, 3, 30, 57, 63, 73, 100 }));
    EXPECT_EQ(sqliteRows(out, "SELECT count(*) FROM FileDataTable"), "46");
}

TEST_F(Generator, RerunStartsAfresh)
{
    ASSERT_TRUE(generator.generate(&set.data, L(out)));
    ASSERT_TRUE(generator.generate(&set.data, L(out)));
    EXPECT_EQ(rows("SELECT count(*) FROM FileNameTable"), "4");
    EXPECT_EQ(rows("SELECT FileId FROM IndexTable WHERE Id=1"), "2");
}

struct FailureCase
{
    const char *name;
    int kind;
    const char *error;
};

class GeneratorFailure : public Generator, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(GeneratorFailure, StopsWithItsMessage)
{
    std::string target = out;
    ZHelpDataInterface *data = &set.data;
    switch (GetParam().kind) {
    case 0: data = nullptr; break;
    case 1: set.data.ns.clear(); break;
    case 2: target.clear(); break;
    case 3: // a folder in the way cannot be removed as a file
        std::filesystem::create_directories(out + "/inside");
        break;
    case 4: target = set.dir + "/no/such/folder/out.zch"; break;
    case 5: set.data.folder.clear(); break;
    }
    EXPECT_FALSE(generator.generate(data, L(target)));
    std::string expected = GetParam().error;
    const size_t marker = expected.find("%1");
    if (marker != std::string::npos)
        expected.replace(marker, 2, GetParam().kind == 5 ? "org.zo.test" : target);
    EXPECT_EQ(generator.error().toStdString(), expected);
    EXPECT_FALSE(ZSqlDatabase::contains(L("builder")));
    EXPECT_EQ(progress.front(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, GeneratorFailure, ::testing::Values(
    FailureCase{ "NoData", 0, "Invalid help data." },
    FailureCase{ "EmptyNamespace", 1, "Invalid help data." },
    FailureCase{ "NoOutput", 2, "No output file name specified." },
    FailureCase{ "CannotOverwrite", 3, "The file %1 cannot be overwritten." },
    FailureCase{ "CannotOpen", 4, "Cannot open data base file %1." },
    FailureCase{ "EmptyFolder", 5, "Cannot register namespace %1." }),
    [](const ::testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.name); });

TEST_F(Generator, CheckLinksReportsMissingFilesAndInvalidLinks)
{
    // Every link of the set resolves; "://" links are never examined.
    TestHelpData data = set.data;
    ZHelpDataFilterSection only;
    only.setFiles({ L("index.html"), L("sub/page.html") });
    data.sections = { only };
    warnings.clear();
    EXPECT_TRUE(generator.checkLinks(data));
    EXPECT_TRUE(warnings.empty());

    // notes.txt is not listed; a link to it, twice, is reported once.
    writeFile(set.root + "/bad.html", "<a href=\"notes.txt\">n</a><a href=notes.txt#a>m</a>");
    only.setFiles({ L("index.html"), L("bad.html"), L("gone.html") });
    data.sections = { only };
    EXPECT_FALSE(generator.checkLinks(data));
    EXPECT_EQ(generator.error(), L("Invalid links in HTML files."));
    const std::string canonicalRoot = std::filesystem::canonical(set.root).string();
    // The files are examined in no particular order.
    std::sort(warnings.begin() + 1, warnings.end());
    EXPECT_EQ(warnings, (std::vector<std::string>{
        "File 'gone.html' does not exist.",
        "File '" + canonicalRoot + "/bad.html' contains an invalid link to file 'notes.txt'",
        "File '" + canonicalRoot + "/index.html' contains an invalid link to file 'sub/page.html'" }));
}

} // namespace
