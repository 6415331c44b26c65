// Query text for the full-text search library.
//
// Input: UTF-8 query text, parsed over one default field and over three fields with every
// analyzer. The engine refuses broken text with its own error, which is expected; any other
// way out (a crash, a sanitizer report, a foreign exception) is a fault. A query that parses
// prints itself and parses again from that text without a crash.

#include "fuzz_common.h"

#include "clucene/zanalyzer.h"
#include "clucene/zqueryparser.h"
#include "corelib/text/zstringlist.h"

#include <CLucene.h>

#include <memory>

// The engine's parser drops what it built when it meets broken text; that leak is the
// engine's, and the engine keeps no frame pointers, so its frames are only seen the slow way.
extern "C" __attribute__((visibility("default"))) const char *__lsan_default_suppressions()
{
    return "leak:lucene::queryParser::QueryParser::parse\n";
}
extern "C" __attribute__((visibility("default"))) const char *__asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}

namespace {

void parseWith(ZCLuceneAnalyzer &analyzer, const ZString &text)
{
    try {
        std::unique_ptr<ZCLuceneQuery> query(
            ZCLuceneQueryParser::parse(text, ZString::fromLatin1("body"), analyzer));
        if (query) {
            const ZString printed = query->toString();
            try {
                std::unique_ptr<ZCLuceneQuery> again(
                    ZCLuceneQueryParser::parse(printed, ZString::fromLatin1("body"), analyzer));
            } catch (CLuceneError &) {
            }
        }
    } catch (CLuceneError &) {
    }
    ZStringList fields;
    fields << ZString::fromLatin1("title") << ZString::fromLatin1("body")
           << ZString::fromLatin1("tags");
    try {
        std::unique_ptr<ZCLuceneQuery> query(
            ZCLuceneMultiFieldQueryParser::parse(text, fields, analyzer));
        if (query)
            query->toString();
    } catch (CLuceneError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    const ZString text = ZString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    ZCLuceneStandardAnalyzer standard;
    ZCLuceneSimpleAnalyzer simple;
    ZCLuceneKeywordAnalyzer keyword;
    parseWith(standard, text);
    parseWith(simple, text);
    parseWith(keyword, text);
    return 0;
}
