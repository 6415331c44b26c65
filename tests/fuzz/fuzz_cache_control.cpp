// Cache-Control values from an untrusted server, as the HTTP reply reads them for
// freshness and storage decisions.
//
// Input: the header value. Directive names come back lower-case and trimmed; written out
// again as name="value" pairs, the directives whose names are plain tokens read back the same.

#include "fuzz_common.h"

#include "network/access/znetworkreplyhttpimpl_p.h"

#include <cstdint>

namespace {

bool isToken(const ZByteArray &name)
{
    if (name.isEmpty())
        return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        if (!ok)
            return false;
    }
    return true;
}

bool isWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    FuzzInput input(data, size);
    const ZHash<ZByteArray, ZByteArray> parsed = parseCacheControl(input.rest());

    ZByteArray written;
    ZHash<ZByteArray, ZByteArray> tokens;
    for (auto it = parsed.constBegin(); it != parsed.constEnd(); ++it) {
        const ZByteArray &name = it.key();
        FUZZ_CHECK(name == name.toLower());
        FUZZ_CHECK(name.isEmpty() || (!isWhitespace(name.at(0)) && !isWhitespace(name.at(name.size() - 1))));
        if (!isToken(name))
            continue;
        tokens.insert(name, it.value());
        if (!written.isEmpty())
            written += ", ";
        written += name;
        written += "=\"";
        for (char c : it.value()) {
            if (c == '"' || c == '\\')
                written += '\\';
            written += c;
        }
        written += '"';
    }
    FUZZ_CHECK(parseCacheControl(written) == tokens);
    return 0;
}
