// zlib's own Z_ARG clashes with the framework's macro: zlib first, its macro dropped.
#include <zlib.h>
#undef Z_ARG

#include "peerratio.h"

#include "corelib/text/zbytearray.h"
#include "help/zhelpdatainterface.h"
#include "help/zhelpdocumentparser_p.h"
#include "help/zhelpenginecore.h"
#include "help/zhelpenginecore_p.h"
#include "help/zhelpgenerator.h"
#include "help/zhelpindexmodel_p.h"
#include "sql/kernel/zsqldatabase.h"
#include "zsql_sqlite_p.h"

#include <libxml/HTMLparser.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

ZString L(const std::string &s) { return ZString::fromStdString(s); }

struct Data : ZHelpDataInterface
{
    ZString namespaceName() const override { return L("org.zo.bench"); }
    ZString virtualFolder() const override { return L("doc"); }
    ZList<ZHelpDataCustomFilter> customFilters() const override { return filters; }
    ZList<ZHelpDataFilterSection> filterSections() const override { return sections; }
    ZMap<ZString, ZVariant> metaData() const override { return {}; }
    ZString rootPath() const override { return root; }
    ZList<ZHelpDataCustomFilter> filters;
    ZList<ZHelpDataFilterSection> sections;
    ZString root;
};

// 200 pages of about 10 kB of markup, words and references, in a fresh folder.
struct Corpus
{
    std::string dir;
    std::vector<std::string> names;
    std::vector<std::string> pages;
    std::vector<std::string> keywords;

    Corpus()
    {
        char tmpl[] = "/tmp/zohelpbench-XXXXXX";
        dir = mkdtemp(tmpl);
        std::mt19937 rng(7);
        const char *words[] = { "Widget", "layout", "signal", "&amp;", "&eacute;t&eacute;", "model",
                                "&#x263A;", "view", "<b>bold</b>", "thread", "\n", "<a href=\"p1.html\">link</a>" };
        for (int i = 0; i < 200; ++i) {
            std::string page = "<html><head><title>Page " + std::to_string(i)
                + " &amp; more</title></head><body><h1>Heading</h1><p>";
            while (page.size() < 10000)
                page += std::string(words[rng() % 12]) + " ";
            page += "</p></body></html>";
            const std::string name = "p" + std::to_string(i) + ".html";
            std::ofstream(dir + "/" + name, std::ios::binary) << page;
            names.push_back(name);
            pages.push_back(page);
            for (int k = 0; k < 10; ++k)
                keywords.push_back("Keyword " + std::to_string(rng() % 100000));
        }
    }
    ~Corpus() { std::filesystem::remove_all(dir); }

    Data data() const
    {
        Data d;
        d.root = L(dir);
        ZHelpDataCustomFilter f;
        f.name = L("All");
        f.filterAttributes = { L("zo") };
        d.filters = { f };
        ZHelpDataFilterSection s;
        s.addFilterAttribute(L("zo"));
        for (size_t i = 0; i < names.size(); ++i) {
            s.addFile(L(names[i]));
            s.addContent(new ZHelpDataContentItem(nullptr, L("Page " + std::to_string(i)), L(names[i])));
        }
        for (size_t i = 0; i < keywords.size(); ++i)
            s.addIndex(ZHelpDataIndexItem(L(keywords[i]), ZString(), L(names[i / 10] + "#k")));
        d.sections = { s };
        return d;
    }
};

const Corpus &corpus()
{
    static Corpus c;
    return c;
}

void registerDriver()
{
    static bool done = false;
    if (!done)
        ZSqlDatabase::registerSqlDriver(ZString::fromLatin1("ZSQLITE"), new ZSqlDriverCreator<ZSQLiteDriver>);
    done = true;
}

// The generator's rows written straight through the C API: same tables, same compressed
// data, same transactions.
void plainSqlite(const std::string &path)
{
    const Corpus &c = corpus();
    std::filesystem::remove(path);
    sqlite3 *db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "PRAGMA synchronous=OFF; PRAGMA cache_size=3000;"
                     "CREATE TABLE NamespaceTable (Id INTEGER PRIMARY KEY,Name TEXT );"
                     "CREATE TABLE FilterAttributeTable (Id INTEGER PRIMARY KEY, Name TEXT );"
                     "CREATE TABLE FilterNameTable (Id INTEGER PRIMARY KEY, Name TEXT );"
                     "CREATE TABLE FilterTable (NameId INTEGER, FilterAttributeId INTEGER );"
                     "CREATE TABLE IndexTable (Id INTEGER PRIMARY KEY, Name TEXT, Identifier TEXT, NamespaceId INTEGER, FileId INTEGER, Anchor TEXT );"
                     "CREATE TABLE IndexItemTable (Id INTEGER, IndexId INTEGER );"
                     "CREATE TABLE IndexFilterTable (FilterAttributeId INTEGER, IndexId INTEGER );"
                     "CREATE TABLE ContentsTable (Id INTEGER PRIMARY KEY, NamespaceId INTEGER, Data BLOB );"
                     "CREATE TABLE ContentsFilterTable (FilterAttributeId INTEGER, ContentsId INTEGER );"
                     "CREATE TABLE FileAttributeSetTable (Id INTEGER, FilterAttributeId INTEGER );"
                     "CREATE TABLE FileDataTable (Id INTEGER PRIMARY KEY, Data BLOB );"
                     "CREATE TABLE FileFilterTable (FilterAttributeId INTEGER, FileId INTEGER );"
                     "CREATE TABLE FileNameTable (FolderId INTEGER, Name TEXT, FileId INTEGER, Title TEXT );"
                     "CREATE TABLE FolderTable(Id INTEGER PRIMARY KEY, Name Text, NamespaceID INTEGER );"
                     "CREATE TABLE MetaDataTable(Name Text, Value BLOB );"
                     "INSERT INTO NamespaceTable VALUES(NULL, 'org.zo.bench');"
                     "INSERT INTO FolderTable VALUES(NULL, 'doc', 1);"
                     "INSERT INTO FilterAttributeTable VALUES(NULL, 'zo');"
                     "INSERT INTO FilterNameTable VALUES(NULL, 'All');"
                     "INSERT INTO FilterTable VALUES(1, 1);"
                     "INSERT INTO FileDataTable VALUES(NULL, '');"
                     "INSERT INTO FileNameTable VALUES(0, '', 1, '');",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt *data = nullptr;
    sqlite3_stmt *name = nullptr;
    sqlite3_stmt *filter = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO FileDataTable VALUES (NULL, ?)", -1, &data, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO FileNameTable VALUES (1, ?, ?, ?)", -1, &name, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO FileFilterTable VALUES (1, ?)", -1, &filter, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (size_t i = 0; i < c.names.size(); ++i) {
        std::ifstream in(c.dir + "/" + c.names[i], std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        uLongf len = compressBound(uLong(bytes.size()));
        std::vector<unsigned char> out(len + 4);
        compress2(out.data() + 4, &len, reinterpret_cast<const Bytef *>(bytes.data()), uLong(bytes.size()), Z_DEFAULT_COMPRESSION);
        for (int b = 0; b < 4; ++b)
            out[b] = (uint32_t(bytes.size()) >> (24 - 8 * b)) & 0xff;
        sqlite3_bind_blob(data, 1, out.data(), int(len + 4), SQLITE_TRANSIENT);
        sqlite3_step(data);
        sqlite3_reset(data);
        const std::string title = "Page " + std::to_string(i) + " & more";
        sqlite3_bind_text(name, 1, c.names[i].c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(name, 2, int(i + 2));
        sqlite3_bind_text(name, 3, title.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(name);
        sqlite3_reset(name);
        sqlite3_bind_int(filter, 1, int(i + 2));
        sqlite3_step(filter);
        sqlite3_reset(filter);
    }
    sqlite3_exec(db, "COMMIT; BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *index = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO IndexTable VALUES (NULL, ?, '', 1, ?, 'k')", -1, &index, nullptr);
    for (size_t i = 0; i < c.keywords.size(); ++i) {
        sqlite3_bind_text(index, 1, c.keywords[i].c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(index, 2, int(i / 10 + 2));
        sqlite3_step(index);
        sqlite3_reset(index);
    }
    sqlite3_exec(db, "COMMIT; BEGIN; INSERT INTO IndexFilterTable SELECT 1, Id FROM IndexTable; COMMIT",
                 nullptr, nullptr, nullptr);
    for (sqlite3_stmt *s : { data, name, filter, index })
        sqlite3_finalize(s);
    sqlite3_close(db);
}

void BM_GenerateVsSqliteInserts(benchmark::State &state)
{
    registerDriver();
    const Corpus &c = corpus();
    Data data = c.data();
    const std::string ours = c.dir + "/ours.zch";
    const std::string peer = c.dir + "/peer.zch";
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] {
            ZHelpGenerator generator;
            if (!generator.generate(&data, L(ours)))
                state.SkipWithError("generation failed");
        });
        ratio.peer([&] { plainSqlite(peer); });
    }
    ratio.report(state);
}
BENCHMARK(BM_GenerateVsSqliteInserts)->Iterations(7)->Unit(benchmark::kMillisecond);

void walk(xmlNode *node, std::string &out)
{
    for (xmlNode *n = node; n; n = n->next) {
        if (n->type == XML_TEXT_NODE && n->content) {
            for (const xmlChar *p = n->content; *p; ++p)
                out += char(*p < 0x80 ? std::tolower(*p) : *p);
            out += ' ';
        }
        walk(n->children, out);
    }
}

void BM_TextExtractionVsLibxml2(benchmark::State &state)
{
    const Corpus &c = corpus();
    std::vector<ZByteArray> bytes;
    for (const std::string &p : c.pages)
        bytes.push_back(ZByteArray(p.data(), int(p.size())));
    size_t sink = 0;
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] {
            for (const ZByteArray &b : bytes)
                sink += ZHelpDocumentParser(ZString(), b).plainText().size();
        });
        ratio.peer([&] {
            for (const std::string &p : c.pages) {
                htmlDocPtr doc = htmlReadMemory(p.data(), int(p.size()), nullptr, "utf-8",
                                                HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
                std::string out;
                walk(xmlDocGetRootElement(doc), out);
                sink += out.size();
                xmlFreeDoc(doc);
            }
        });
    }
    benchmark::DoNotOptimize(sink);
    ratio.report(state);
}
BENCHMARK(BM_TextExtractionVsLibxml2)->Iterations(7)->Unit(benchmark::kMillisecond);

class BenchEngine : public ZHelpEngineCore
{
public:
    BenchEngine(ZHelpEngineCorePrivate *p, const ZString &collection) : ZHelpEngineCore(p, nullptr), priv(p)
    {
        p->initialize(collection, this);
    }
    ZHelpEngineCorePrivate *priv;
};

// 10^5 distinct keywords through the index provider (read from the help file, de-duplicated,
// sorted ignoring case) against Python sorting the same list in its own process (its own
// timer, start-up not counted).
void BM_IndexFillVsPythonSort(benchmark::State &state)
{
    registerDriver();
    const Corpus &c = corpus();
    Data data;
    data.root = L(c.dir);
    ZHelpDataFilterSection s;
    s.addFile(L(c.names[0]));
    std::vector<std::string> keywords;
    for (int i = 0; i < 100000; ++i) {
        keywords.push_back((i % 3 ? "key " : "Key ") + std::to_string((i * 7919) % 100000));
        s.addIndex(ZHelpDataIndexItem(L(keywords.back()), ZString(), L(c.names[0])));
    }
    data.sections = { s };
    const std::string file = c.dir + "/keywords.zch";
    ZHelpGenerator generator;
    if (!generator.generate(&data, L(file))) {
        state.SkipWithError("generation failed");
        return;
    }
    {
        std::ofstream list(c.dir + "/keywords.txt");
        for (const std::string &k : keywords)
            list << k << '\n';
    }
    BenchEngine engine(new ZHelpEngineCorePrivate, L(c.dir + "/bench.zhc"));
    engine.setupData();
    engine.registerDocumentation(L(file));
    engine.setupData();
    ZHelpIndexProvider provider(engine.priv);

    std::vector<double> ours;
    std::vector<double> peer;
    const std::string cmd = "python3 -c \"import time,sys\nks=open(sys.argv[1]).read().splitlines()\n"
                            "t=time.perf_counter()\nr=sorted(set(ks),key=str.lower)\n"
                            "print(time.perf_counter()-t)\" " + c.dir + "/keywords.txt";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        provider.startCollecting(ZString());
        provider.wait();
        if (provider.collectedKeywords().size() != 100000)
            state.SkipWithError("wrong keyword count");
        ours.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        FILE *p = popen(cmd.c_str(), "r");
        double seconds = 0;
        if (p && std::fscanf(p, "%lf", &seconds) == 1)
            peer.push_back(seconds);
        if (p)
            pclose(p);
    }
    std::sort(ours.begin(), ours.end());
    std::sort(peer.begin(), peer.end());
    if (!ours.empty() && !peer.empty()) {
        state.counters["ours_ms"] = ours[ours.size() / 2] * 1e3;
        state.counters["peer_ms"] = peer[peer.size() / 2] * 1e3;
        state.counters["ratio"] = ours[ours.size() / 2] / peer[peer.size() / 2];
    }
}
BENCHMARK(BM_IndexFillVsPythonSort)->Iterations(7)->Unit(benchmark::kMillisecond);

} // namespace
