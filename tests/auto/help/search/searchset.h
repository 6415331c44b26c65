#ifndef SEARCHSET_H
#define SEARCHSET_H

// The generated documentation set with planted words, as compressed help files, and a fresh
// collection per test that registers the first of them.

#include "auto/help/core/helpset.h"

#include "help/zhelpenginecore.h"
#include "help/zhelpprojectdata.h"

#include <map>
#include <set>
#include <sstream>

// The generated 200-page set with planted words, as two compressed help files (namespaces
// org.zo.docset and org.zo.other), built once; each test has its own collection.
class SearchSet : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        shared = makeTempDir("zohelpsearch");
        const std::string root = shared + "/src";
        std::istringstream lines(runCommand("python3 " ZO_TEST_DATA_DIR "/help/make_docset.py " + root + " --plant"));
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            std::string name, title, plants;
            std::getline(fields, name, '\t');
            std::getline(fields, title, '\t');
            std::getline(fields, plants, '\t');
            titles[name] = title;
            planted[name] = plants;
        }
        ASSERT_EQ(titles.size(), 200u);
        std::ifstream in(root + "/docset.zhp");
        std::string project((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string ns = "org.zo.docset";
        writeFile(root + "/other.zhp", project.replace(project.find(ns), ns.size(), "org.zo.other"));
        for (const char *name : { "docset", "other" }) {
            ZHelpProjectData data;
            ASSERT_TRUE(data.readData(L(root + "/" + name + ".zhp"))) << data.errorMessage().toStdString();
            ZHelpGenerator generator;
            ASSERT_TRUE(generator.generate(&data, L(shared + "/" + name + ".zch"))) << generator.error().toStdString();
        }
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(shared); }

    void SetUp() override
    {
        dir = makeTempDir("zohelpsearchcase");
        collection = L(dir + "/c.zhc");
        index = L(dir + "/index");
        std::filesystem::create_directories(dir + "/index");
        ZHelpEngineCore core(collection);
        ASSERT_TRUE(core.setupData());
        ASSERT_TRUE(core.registerDocumentation(L(shared + "/docset.zch"))) << core.error().toStdString();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Pages whose planted words pass the test, limited to those the filter's attributes select.
    template <typename Pred>
    std::set<std::string> plantedPages(Pred pred, const char *filter = "")
    {
        std::set<std::string> allowed;
        ZHelpEngineCore core(collection);
        EXPECT_TRUE(core.setupData());
        for (const ZUrl &url : core.files(L("org.zo.docset"), core.filterAttributes(L(filter))))
            allowed.insert(url.fileName().toStdString());
        std::set<std::string> pages;
        for (const auto &p : planted) {
            std::istringstream groups(p.second);
            std::string group;
            bool any = false;
            while (std::getline(groups, group, '|'))
                any = any || pred(group);
            if (any && allowed.count(p.first))
                pages.insert(p.first);
        }
        return pages;
    }

    std::string indexedList()
    {
        ZHelpEngineCore core(collection);
        EXPECT_TRUE(core.setupData());
        return core.customValue(L("DefaultSearchNamespaces")).toString().toStdString();
    }

    bool pairExists(const char *ns, const char *attributes)
    {
        return std::filesystem::exists(dir + "/index/indexdb40." + ns + "@" + attributes)
            && std::filesystem::exists(dir + "/index/indexdoc40." + ns + "@" + attributes);
    }

    static inline std::string shared;
    static inline std::map<std::string, std::string> titles;
    static inline std::map<std::string, std::string> planted;
    std::string dir;
    ZString collection;
    ZString index;
};

#endif // SEARCHSET_H
