#ifndef HELPSET_H
#define HELPSET_H

// A small documentation set on disk, its help data, and outside readers of the database
// files written from it (the sqlite3 program, Python's sqlite3 module).

#include "corelib/text/zbytearray.h"
#include "help/zhelpdatainterface.h"
#include "help/zhelpgenerator.h"
#include "sql/kernel/zsqldatabase.h"
#include "zsql_sqlite_p.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

inline ZString L(const char *s) { return ZString::fromUtf8(s); }
inline ZString L(const std::string &s) { return ZString::fromStdString(s); }

// The help library opens "ZSQLITE"; the tests serve it from the linked driver.
class SqliteEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ZSqlDatabase::registerSqlDriver(L("ZSQLITE"), new ZSqlDriverCreator<ZSQLiteDriver>);
    }
    void TearDown() override { ZSqlDatabase::registerSqlDriver(L("ZSQLITE"), nullptr); }
};

inline std::string makeTempDir(const char *prefix)
{
    std::string tmpl = std::string("/tmp/") + prefix + "-XXXXXX";
    if (!mkdtemp(tmpl.data()))
        return std::string();
    return tmpl;
}

inline void writeFile(const std::string &path, const std::string &bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string runCommand(const std::string &cmd)
{
    FILE *p = popen((cmd + " 2>&1").c_str(), "r");
    std::string out;
    char buf[4096];
    size_t n;
    while (p && (n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    if (p)
        pclose(p);
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

// Rows joined by '\n', columns by '|', as the sqlite3 program prints them.
inline std::string sqliteRows(const std::string &db, const std::string &sql)
{
    return runCommand("sqlite3 -bail '" + db + "' \"" + sql + "\"");
}

class TestHelpData : public ZHelpDataInterface
{
public:
    ZString namespaceName() const override { return ns; }
    ZString virtualFolder() const override { return folder; }
    ZList<ZHelpDataCustomFilter> customFilters() const override { return filters; }
    ZList<ZHelpDataFilterSection> filterSections() const override { return sections; }
    ZMap<ZString, ZVariant> metaData() const override { return meta; }
    ZString rootPath() const override { return root; }

    ZString ns;
    ZString folder;
    ZList<ZHelpDataCustomFilter> filters;
    ZList<ZHelpDataFilterSection> sections;
    ZMap<ZString, ZVariant> meta;
    ZString root;
};

inline ZHelpDataCustomFilter customFilter(const char *name, const ZStringList &attributes)
{
    ZHelpDataCustomFilter f;
    f.name = L(name);
    f.filterAttributes = attributes;
    return f;
}

// Two sections sharing index.html; one listed file is missing, one keyword identifier
// repeats inside the first section and again in the second.
struct HelpSet
{
    std::string dir;
    std::string root;
    TestHelpData data;

    static const char *indexHtml()
    {
        return "<html><head><title>Main &amp; Index</title></head><body>"
               "<a href=\"sub/page.html#x\">p</a> <a href=\"http://example.org/\">e</a>"
               "</body></html>";
    }
    static std::string pageHtml()
    {
        return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
               "<html><title>Seite \xe4</title><img src=\"../index.html\"></html>";
    }

    void create()
    {
        dir = makeTempDir("zohelp");
        root = dir + "/doc";
        writeFile(root + "/index.html", indexHtml());
        writeFile(root + "/sub/page.html", pageHtml());
        writeFile(root + "/notes.txt", "plain notes");

        data.ns = L("org.zo.test");
        data.folder = L("doc");
        data.root = L(root);
        data.filters = { customFilter("Zo 5", { L("zo"), L("5.3") }),
                         customFilter("Extra", { L("extra"), L("new") }) };
        data.meta.insert(L("author"), L("Me"));
        data.meta.insert(L("zchVersion"), L("2.0"));

        ZHelpDataFilterSection first;
        first.addFilterAttribute(L("zo"));
        first.addFilterAttribute(L("5.3"));
        first.setFiles({ L("index.html"), L("sub/page.html"), L("./notes.txt"), L("nothere.html") });
        auto *top = new ZHelpDataContentItem(nullptr, L("Index"), L("index.html"));
        auto *page = new ZHelpDataContentItem(top, L("Page"), L("sub/page.html#x"));
        new ZHelpDataContentItem(page, L("Deep"), L("sub/page.html#deep"));
        new ZHelpDataContentItem(top, L("Notes"), L("notes.txt"));
        first.addContent(top);
        first.addIndex(ZHelpDataIndexItem(L("Index"), L("id1"), L("index.html")));
        first.addIndex(ZHelpDataIndexItem(L("Again"), L("id1"), L("sub/page.html")));
        first.addIndex(ZHelpDataIndexItem(L("Page"), ZString(), L("sub/page.html#top")));
        first.addIndex(ZHelpDataIndexItem(L("Page"), ZString(), L("./sub/../sub/page.html")));
        first.addIndex(ZHelpDataIndexItem(L("Lost"), ZString(), L("gone.html#a")));

        ZHelpDataFilterSection second;
        second.addFilterAttribute(L("zo"));
        second.addFilterAttribute(L("extra"));
        second.addFile(L("index.html"));
        second.addIndex(ZHelpDataIndexItem(L("Index"), L("id1"), L("index.html")));
        data.sections = { first, second };
    }

    void remove() const
    {
        if (!dir.empty())
            std::filesystem::remove_all(dir);
    }
};

#endif // HELPSET_H
