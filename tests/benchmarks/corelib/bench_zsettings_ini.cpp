// A 10,000-key INI file (100 sections of 100 keys, mixed values) read and written, against
// GLib's key file on the same text. GLib's load keeps values raw; its read is measured
// alone and with every value fetched as a string (which unescapes it), the closer match to
// our read, which decodes every value into a variant.
#include "corelib/io/zbuffer.h"
#include "corelib/io/zsettings_ini_p.h"

#include "corelib/tools/zrect.h"

#include <benchmark/benchmark.h>
#include <glib.h>

#include <random>
#include <vector>

using namespace ZSettingsIni;

namespace {

ZParsedSettingsMap makeSettings()
{
    std::mt19937 rng(7);
    ZParsedSettingsMap map;
    int position = 0;
    for (int s = 0; s < 100; ++s) {
        const ZString section = ZLatin1String("section") + ZString::number(s) + ZLatin1Char('/');
        for (int k = 0; k < 100; ++k) {
            const ZString key = section + ZLatin1String("key_") + ZString::number(k);
            ZVariant value;
            switch (rng() % 5) {
            case 0:
                value = ZVariant(ZString::number(int(rng() % 100000)));
                break;
            case 1:
                value = ZVariant(ZLatin1String("some text value with spaces ") + ZString::number(k));
                break;
            case 2:
                value = ZVariant(ZString::fromUtf8("path;with=delimiters and caf\xc3\xa9\ttab"));
                break;
            case 3:
                value = ZVariant(ZStringList{ZLatin1String("alpha"), ZLatin1String("beta"), ZLatin1String("gamma")});
                break;
            default:
                value = ZVariant(ZRect(int(rng() % 1000), int(rng() % 1000), 640, 480));
                break;
            }
            map.insert(ZSettingsMapKey(key, Zo::CaseSensitive, position++), value);
        }
    }
    return map;
}

const ZByteArray &iniText()
{
    static const ZByteArray text = [] {
        ZByteArray out;
        ZBuffer buffer(&out);
        buffer.open(ZIODevice::WriteOnly);
        writeIniText(buffer, makeSettings(), nullptr);
        return out;
    }();
    return text;
}

void BM_Read_Zo(benchmark::State &state)
{
    const ZByteArray &text = iniText();
    for (auto _ : state) {
        ZUnparsedSettingsMap sections;
        splitIniSections(text, sections);
        ZParsedSettingsMap map;
        for (auto it = sections.constBegin(); it != sections.constEnd(); ++it)
            parseIniSection(it.key(), it.value(), map, nullptr);
        if (map.size() != 10000)
            state.SkipWithError("wrong key count");
        benchmark::DoNotOptimize(map);
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

void BM_Read_GKeyFile(benchmark::State &state)
{
    const ZByteArray &text = iniText();
    for (auto _ : state) {
        GKeyFile *file = g_key_file_new();
        if (!g_key_file_load_from_data(file, text.constData(), gsize(text.size()), G_KEY_FILE_NONE, nullptr))
            state.SkipWithError("GKeyFile did not load the text");
        benchmark::DoNotOptimize(file);
        g_key_file_free(file);
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

void BM_ReadAndFetchAll_GKeyFile(benchmark::State &state)
{
    const ZByteArray &text = iniText();
    for (auto _ : state) {
        GKeyFile *file = g_key_file_new();
        g_key_file_load_from_data(file, text.constData(), gsize(text.size()), G_KEY_FILE_NONE, nullptr);
        gsize groupCount = 0;
        gchar **groups = g_key_file_get_groups(file, &groupCount);
        gsize total = 0;
        for (gsize g = 0; g < groupCount; ++g) {
            gsize keyCount = 0;
            gchar **keys = g_key_file_get_keys(file, groups[g], &keyCount, nullptr);
            for (gsize k = 0; k < keyCount; ++k) {
                gchar *value = g_key_file_get_string(file, groups[g], keys[k], nullptr);
                benchmark::DoNotOptimize(value);
                g_free(value);
            }
            total += keyCount;
            g_strfreev(keys);
        }
        g_strfreev(groups);
        if (total != 10000)
            state.SkipWithError("wrong key count");
        g_key_file_free(file);
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

void BM_Write_Zo(benchmark::State &state)
{
    const ZParsedSettingsMap map = makeSettings();
    for (auto _ : state) {
        ZByteArray out;
        ZBuffer buffer(&out);
        buffer.open(ZIODevice::WriteOnly);
        writeIniText(buffer, map, nullptr);
        buffer.close();
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(state.iterations() * iniText().size());
}

void BM_Write_GKeyFile(benchmark::State &state)
{
    const ZByteArray &text = iniText();
    GKeyFile *file = g_key_file_new();
    g_key_file_load_from_data(file, text.constData(), gsize(text.size()), G_KEY_FILE_NONE, nullptr);
    for (auto _ : state) {
        gsize length = 0;
        gchar *data = g_key_file_to_data(file, &length, nullptr);
        benchmark::DoNotOptimize(data);
        g_free(data);
    }
    g_key_file_free(file);
    state.SetBytesProcessed(state.iterations() * text.size());
}

BENCHMARK(BM_Read_Zo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read_GKeyFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndFetchAll_GKeyFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write_Zo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write_GKeyFile)->Unit(benchmark::kMillisecond);

} // namespace
