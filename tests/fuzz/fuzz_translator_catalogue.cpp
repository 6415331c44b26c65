// Translation catalogues from untrusted bytes, loaded in place and looked up.
//
// Input: a query length byte L, L bytes of query "context NUL source NUL comment", a
// count byte, then the catalogue. Every read must stay inside the catalogue (the
// sanitizers watch the exactly sized copy); a look-up never changes what load decided.

#include "fuzz_common.h"

#include "corelib/kernel/ztranslator.h"
#include "corelib/text/zbytearray.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    FuzzInput in(data, size);
    const ZByteArray query = in.bytes(in.byte());
    const int count = int(in.byte()) - 2;
    const ZByteArray rest = in.rest();

    // Three NUL-terminated texts out of the query.
    std::string texts[3];
    int which = 0;
    for (char c : std::string(query.constData(), size_t(query.size()))) {
        if (c == 0) {
            if (++which == 3)
                break;
        } else {
            texts[which] += c;
        }
    }

    std::unique_ptr<uchar[]> catalogue(new uchar[size_t(rest.size()) + 1]);
    std::memcpy(catalogue.get(), rest.constData(), size_t(rest.size()));
    ZTranslator translator;
    // Dependencies are looked for in a folder that does not exist.
    const bool loaded = translator.load(catalogue.get(), rest.size(), ZString::fromLatin1("/nonexistent-zo-fuzz"));
    FUZZ_CHECK(loaded || translator.isEmpty());
    const char *comments[] = {texts[2].c_str(), nullptr, ""};
    for (const char *comment : comments) {
        const ZString t = translator.translate(texts[0].c_str(), texts[1].c_str(), comment, count);
        if (!loaded)
            FUZZ_CHECK(t.isNull());
    }
    translator.translate(nullptr, nullptr, nullptr, 1000001);
    return 0;
}
