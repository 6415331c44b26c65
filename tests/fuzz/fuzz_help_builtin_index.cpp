// Term and document files of the help search's built-in index, loaded and searched.
//
// Input: a 2-byte big-endian length n, then n bytes of term file and the rest as document
// file. Invariants: a pair either loads or is refused whole; a loaded pair's postings all
// name a document record, and searching it with a wildcard and with each of its first terms
// returns hits whose URLs are among its documents' URLs.

#include "fuzz_common.h"

#include "corelib/io/zfile.h"
#include "help/zhelpsearchindexreader_default_p.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

namespace fts = fulltextsearch::std;

const ZString &folder()
{
    static const ZString path = [] {
        std::string tmpl = "/tmp/zofuzzhelpindex-XXXXXX";
        return ZString::fromStdString(mkdtemp(tmpl.data()) ? tmpl : std::string("/tmp"));
    }();
    return path;
}

void writeFile(const ZString &path, const ZByteArray &data)
{
    ZFile f(path);
    FUZZ_CHECK(f.open(ZIODevice::WriteOnly | ZIODevice::Truncate));
    f.write(data);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    if (size < 2)
        return 0;
    const size_t n = std::min(size - 2, size_t(data[0]) << 8 | data[1]);
    const ZByteArray termData(reinterpret_cast<const char *>(data) + 2, int(n));
    const ZByteArray documentData(reinterpret_cast<const char *>(data) + 2 + n, int(size - 2 - n));

    fts::TermTable terms;
    fts::DocumentRecords documents;
    const bool loaded = fts::readIndexData(termData, documentData, &terms, &documents);
    FUZZ_CHECK(loaded == (!terms.isEmpty() && !documents.isEmpty()));
    ZStringList someTerms;
    for (auto it = terms.constBegin(); it != terms.constEnd(); ++it) {
        for (const fts::Posting &p : it.value()->postings)
            FUZZ_CHECK(p.documentNumber >= 0 && p.documentNumber < documents.size());
        if (someTerms.size() < 4)
            someTerms.append(it.key());
    }
    ZStringList urls;
    for (const ZStringList &record : documents)
        urls.append(record.value(1));
    fts::discardTermTable(&terms);

    writeFile(fts::termFilePath(folder(), ZString::fromLatin1("ns"), ZString()), termData);
    writeFile(fts::documentFilePath(folder(), ZString::fromLatin1("ns"), ZString()), documentData);
    fts::Reader reader;
    reader.setIndexFolder(folder());
    reader.setIndexFiles(ZString::fromLatin1("ns"), ZString());
    FUZZ_CHECK(reader.loadIndexFiles() == loaded);
    reader.restrictToAttributes(ZStringList());
    FUZZ_CHECK(reader.hasSearchableIndexes() == loaded);
    someTerms.prepend(ZString::fromLatin1("*"));
    for (const ZString &term : someTerms) {
        reader.searchTerms(ZStringList{ term });
        for (const fts::DocumentHit &hit : reader.rankedHits())
            FUZZ_CHECK(urls.contains(hit.url));
    }
    return 0;
}
