#include "helpset.h"

#include "help/zhelpenginecore.h"
#include "help/zhelpprojectdata.h"

#include <map>
#include <sstream>

namespace {

// A generated documentation set of 200 pages in three encodings, taken from its project
// file through a compressed help file into a collection, and read back through the engine.
class DocSet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = makeTempDir("zohelpdocset");
        ASSERT_FALSE(dir.empty());
        root = dir + "/src";
        std::istringstream lines(runCommand("python3 " ZO_TEST_DATA_DIR "/help/make_docset.py " + root));
        std::string line;
        while (std::getline(lines, line)) {
            const size_t tab = line.find('\t');
            ASSERT_NE(tab, std::string::npos) << line;
            titles[line.substr(0, tab)] = line.substr(tab + 1);
        }
        ASSERT_EQ(titles.size(), 200u);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string dir;
    std::string root;
    std::map<std::string, std::string> titles;
};

TEST_F(DocSet, FromProjectToCollectionAndBack)
{
    ZHelpProjectData project;
    ASSERT_TRUE(project.readData(L(root + "/docset.zhp"))) << project.errorMessage().toStdString();
    ASSERT_EQ(project.filterSections().size(), 3);

    ZHelpGenerator generator;
    EXPECT_TRUE(generator.checkLinks(project)) << generator.error().toStdString();
    const std::string help = dir + "/help/docset.zch";
    std::filesystem::create_directories(dir + "/help");
    ASSERT_TRUE(generator.generate(&project, L(help))) << generator.error().toStdString();

    // Every page's title decoded from its own character set, as a browser shows it.
    std::istringstream rows(sqliteRows(help, "SELECT Name, Title FROM FileNameTable WHERE FolderId=1"));
    std::string row;
    int count = 0;
    while (std::getline(rows, row)) {
        const size_t bar = row.find('|');
        EXPECT_EQ(row.substr(bar + 1), titles[row.substr(0, bar)]) << row;
        ++count;
    }
    EXPECT_EQ(count, 200);

    const std::string collection = dir + "/coll/docset.zhc";
    std::filesystem::create_directories(dir + "/coll");
    {
        ZHelpEngineCore core(L(collection));
        ASSERT_TRUE(core.setupData());
        ASSERT_TRUE(core.registerDocumentation(L(help))) << core.error().toStdString();
        EXPECT_EQ(core.customFilters(), (ZStringList{ L("Zo 5.3"), L("Other") }));
        EXPECT_EQ(core.filterAttributeSets(L("org.zo.docset")).size(), 3);
        EXPECT_EQ(core.files(L("org.zo.docset"), core.filterAttributes(L("Zo 5.3"))).size(), 67);
        EXPECT_EQ(core.files(L("org.zo.docset"), { L("zo") }, L("html")).size(), 134);
        const ZUrl url(L("zohelp://org.zo.docset/docset/p002.html#s"));
        EXPECT_EQ(core.findFile(url), url);
        std::ifstream in(root + "/p002.html", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(core.fileData(url), ZByteArray(bytes.data(), int(bytes.size())));
        core.setCurrentFilter(L("Other"));
        EXPECT_EQ(core.linksForIdentifier(L("id.2")).size(), 1);
        EXPECT_TRUE(core.linksForIdentifier(L("id.3")).isEmpty());
        ASSERT_TRUE(core.copyCollectionFile(L(dir + "/elsewhere/deep/copy.zhc")));
        ASSERT_TRUE(core.unregisterDocumentation(L("org.zo.docset")));
        EXPECT_TRUE(core.registeredDocumentations().isEmpty());
    }
    // The copy keeps the registration, its filters and the stored current filter.
    ZHelpEngineCore copy(L(dir + "/elsewhere/deep/copy.zhc"));
    EXPECT_EQ(copy.registeredDocumentations(), ZStringList{ L("org.zo.docset") });
    EXPECT_EQ(copy.documentationFileName(L("org.zo.docset")),
              L(dir + "/elsewhere/deep/../../help/docset.zch"));
    EXPECT_EQ(copy.currentFilter(), L("Other"));
    EXPECT_EQ(copy.filterAttributes(L("Zo 5.3")), (ZStringList{ L("zo"), L("5.3") }));
    EXPECT_FALSE(copy.fileData(ZUrl(L("zohelp://org.zo.docset/docset/p199.html"))).isEmpty());
}

} // namespace
