// Help search indexing of the generated 200-page documentation set: the built-in index writer
// (a whole pass: reading every page from the compressed help file, decoding, word
// extraction, writing the file pairs) against an SQLite FTS5 table (unicode61 tokenizer)
// filled with the same pages' decoded text, one row per page and attribute set; and the
// engine-backed writer's whole pass against the built-in writer's.
#include "peerratio.h"

#include "corelib/codecs/ztextcodec.h"
#include "corelib/io/ztextstream.h"
#include "help/zhelpenginecore.h"
#include "help/zhelpprojectdata.h"
#include "help/zhelpgenerator.h"
#include "help/zhelpsearchindexwriter_clucene_p.h"
#include "help/zhelpsearchindexwriter_default_p.h"
#include "help/zhelputilities.h"
#include "sql/kernel/zsqldatabase.h"
#include "zsql_sqlite_p.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

ZString L(const std::string &s) { return ZString::fromStdString(s); }

struct GeneratedSet
{
    std::string dir;
    ZString collection;
    std::vector<std::string> texts; // decoded pages, UTF-8, once per attribute set they carry

    bool create()
    {
        ZSqlDatabase::registerSqlDriver(ZString::fromLatin1("ZSQLITE"), new ZSqlDriverCreator<ZSQLiteDriver>);
        char tmpl[] = "/tmp/zobenchsearch-XXXXXX";
        if (!mkdtemp(tmpl))
            return false;
        dir = tmpl;
        const std::string cmd = "python3 " ZO_TEST_DATA_DIR "/help/make_docset.py " + dir + "/src --plant >/dev/null";
        if (std::system(cmd.c_str()) != 0)
            return false;
        ZHelpProjectData project;
        ZHelpGenerator generator;
        if (!project.readData(L(dir + "/src/docset.zhp")) || !generator.generate(&project, L(dir + "/docset.zch")))
            return false;
        collection = L(dir + "/c.zhc");
        ZHelpEngineCore core(collection);
        if (!core.setupData() || !core.registerDocumentation(L(dir + "/docset.zch")))
            return false;
        const ZString ns = ZString::fromLatin1("org.zo.docset");
        for (const ZStringList &attributes : core.filterAttributeSets(ns)) {
            for (const ZUrl &url : core.files(ns, attributes, ZString())) {
                const ZByteArray data = core.fileData(url);
                ZTextStream stream(data, ZIODevice::ReadOnly);
                if (ZTextCodec *codec = ZTextCodec::codecForName(ZHelpUtilities::charsetOfData(data).toLatin1()))
                    stream.setCodec(codec);
                texts.push_back(stream.readAll().toStdString());
            }
        }
        std::filesystem::create_directories(dir + "/index");
        return !texts.empty();
    }
    ~GeneratedSet()
    {
        if (!dir.empty())
            std::filesystem::remove_all(dir);
    }
};

void fts5Index(const std::vector<std::string> &texts)
{
    sqlite3 *db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db, "CREATE VIRTUAL TABLE pages USING fts5(body, tokenize='unicode61')", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO pages(body) VALUES (?)", -1, &insert, nullptr);
    for (const std::string &text : texts) {
        sqlite3_bind_text(insert, 1, text.data(), int(text.size()), SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void BM_BuiltinIndexingVsFts5(benchmark::State &state)
{
    GeneratedSet set;
    if (!set.create()) {
        state.SkipWithError("the generated set could not be built");
        return;
    }
    ZoBench::PeerRatio ratio;
    fulltextsearch::std::ZHelpSearchIndexWriter writer;
    for (auto _ : state) {
        ratio.ours([&] {
            writer.startIndexing(set.collection, L(set.dir + "/index"), true);
            writer.wait();
        });
        ratio.peer([&] { fts5Index(set.texts); });
    }
    if (!std::filesystem::exists(set.dir + "/index/indexdb40.org.zo.docset@other"))
        state.SkipWithError("the writer wrote no index");
    ratio.report(state);
}
BENCHMARK(BM_BuiltinIndexingVsFts5)->Iterations(7)->Unit(benchmark::kMillisecond);

void BM_EngineIndexingVsBuiltin(benchmark::State &state)
{
    GeneratedSet set;
    if (!set.create()) {
        state.SkipWithError("the generated set could not be built");
        return;
    }
    ZoBench::PeerRatio ratio;
    fulltextsearch::clucene::ZHelpSearchIndexWriter engineWriter;
    fulltextsearch::std::ZHelpSearchIndexWriter builtinWriter;
    for (auto _ : state) {
        ratio.ours([&] {
            engineWriter.startIndexing(set.collection, L(set.dir + "/engine"), true);
            engineWriter.wait();
        });
        ratio.peer([&] {
            builtinWriter.startIndexing(set.collection, L(set.dir + "/index"), true);
            builtinWriter.wait();
        });
    }
    if (!std::filesystem::exists(set.dir + "/engine/segments.gen"))
        state.SkipWithError("the engine writer wrote no index");
    ratio.report(state);
}
BENCHMARK(BM_EngineIndexingVsBuiltin)->Iterations(7)->Unit(benchmark::kMillisecond);

} // namespace
