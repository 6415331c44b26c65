// MIME database: loading the definitions, then 100k look-ups by file name, against GLib's
// g_content_type_guess. Ours runs on the built-in XML definitions (the data folders are
// pinned to an empty folder), and with the binary cache provider on Debian's mime.cache;
// GLib always reads Debian's cache.

#include "corelib/kernel/zenvironment_p.h"
#include "corelib/mimetypes/zmimebinaryprovider_p.h"
#include "corelib/mimetypes/zmimedatabase.h"
#include "corelib/mimetypes/zmimedatabase_p.h"

#include <benchmark/benchmark.h>
#include <gio/gio.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char *const names[] = {
    "photo.png", "report.pdf", "archive.tar.gz", "Makefile", "notes.txt", "index.html",
    "song.mp3", "movie.mkv", "main.cpp", "README", "data.json", "style.css", "x.zconf",
    "IMAGE.JPG", "script.py", "book.epub", "noextension", "a.b.c.d.unknownext", "core",
    "slides.odp",
};
const int nameCount = int(sizeof names / sizeof names[0]);
const int lookups = 100000;

std::vector<ZString> zNames()
{
    std::vector<ZString> v;
    for (const char *n : names)
        v.push_back(ZString::fromLatin1(n));
    return v;
}

void pinDataFolders(const char *dir)
{
    zo_putenv_s("XDG_DATA_HOME", dir);
    zo_putenv_s("XDG_DATA_DIRS", dir);
}

void useProvider(bool binary)
{
    ZMimeDatabasePrivate *d = ZMimeDatabasePrivate::instance();
    ZMutexLocker locker(&d->mutex);
    if (binary)
        d->replaceProvider(new ZMimeBinaryProvider(d));
    else
        d->replaceProvider(new ZMimeXMLProvider(d));
}

void lookUp(benchmark::State &state)
{
    const std::vector<ZString> v = zNames();
    const ZMimeDatabase db;
    for (int i = 0; i < lookups; ++i) {
        ZMimeType t = db.mimeTypeForFile(v[size_t(i % nameCount)], ZMimeDatabase::MatchNameOnly);
        benchmark::DoNotOptimize(t);
    }
    state.SetItemsProcessed(state.items_processed() + lookups);
}

} // namespace

static void BM_ZMimeDatabase_xml_loadAndLookups(benchmark::State &state)
{
    pinDataFolders("/nonexistent-zo-bench");
    for (auto _ : state) {
        useProvider(false);
        lookUp(state);
    }
}
BENCHMARK(BM_ZMimeDatabase_xml_loadAndLookups)->Unit(benchmark::kMillisecond);

static void BM_ZMimeDatabase_binary_loadAndLookups(benchmark::State &state)
{
    pinDataFolders("/usr/share");
    for (auto _ : state) {
        useProvider(true);
        lookUp(state);
    }
}
BENCHMARK(BM_ZMimeDatabase_binary_loadAndLookups)->Unit(benchmark::kMillisecond);

// GLib loads its cache once per process; the first iteration includes the load.
static void BM_glib_contentTypeGuess(benchmark::State &state)
{
    for (auto _ : state) {
        for (int i = 0; i < lookups; ++i) {
            gboolean uncertain;
            gchar *type = g_content_type_guess(names[i % nameCount], nullptr, 0, &uncertain);
            benchmark::DoNotOptimize(type);
            g_free(type);
        }
        state.SetItemsProcessed(state.items_processed() + lookups);
    }
}
BENCHMARK(BM_glib_contentTypeGuess)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
