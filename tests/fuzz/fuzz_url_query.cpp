// URL queries and reference resolution on untrusted text.
//
// Input: a byte choosing the value delimiter, a byte choosing the pair delimiter, then
// UTF-16 text (little-endian units, so lone surrogates occur).
// For two distinct delimiters from a set of ASCII delimiters that cannot show up inside an
// escape, assembling the parsed items and parsing the result again gives the same items
// (leading items with an empty key and no value, and one such item at the end, leave no
// trace by design). The fully encoded query is ASCII without blanks or controls. The same
// text as a reference resolved against a fixed base gives a URL with the base's scheme or
// its own, and without "." or ".." segments.

#include "fuzz_common.h"

#include "corelib/io/zurl.h"
#include "corelib/io/zurlquery.h"
#include "corelib/text/zstringlist.h"

#include <cstdint>
#include <utility>

namespace {

typedef ZList<std::pair<ZString, ZString> > Items;

// The first entries keep the round trip exact; the rest only have to not crash.
const ushort delimiters[] = {'=', '&', ';', ':', ',', '/', '!', '$', '\'', '(', ')', '*', '+', '@', '?', '#',
                             '%', 'a', '1', ' ', 0x7F, 0x01, 0xE9, 0x2192, 0xD800};
const int roundTripDelimiters = 16;

bool sameItems(const Items &a, const Items &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (a.at(i).first != b.at(i).first || a.at(i).second != b.at(i).second
                || a.at(i).second.isNull() != b.at(i).second.isNull())
            return false;
    }
    return true;
}

bool isEmptyItem(const std::pair<ZString, ZString> &item)
{
    return item.first.isEmpty() && item.second.isNull();
}

// The items that survive assembling.
Items survivors(Items items)
{
    while (!items.isEmpty() && isEmptyItem(items.first()))
        items.removeFirst();
    if (!items.isEmpty() && isEmptyItem(items.last()))
        items.removeLast();
    return items;
}

bool hasDotSegment(const ZString &path)
{
    const ZStringList segments = path.split(ZLatin1Char('/'));
    for (const ZString &segment : segments) {
        if (segment == ZLatin1String(".") || segment == ZLatin1String(".."))
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    FuzzInput in(data, size);
    const int count = int(sizeof(delimiters) / sizeof(delimiters[0]));
    const int valueIndex = in.byte() % count;
    const int pairIndex = in.byte() % count;
    const ZString text = in.utf16Rest();
    const ZChar valueDelimiter(delimiters[valueIndex]);
    const ZChar pairDelimiter(delimiters[pairIndex]);

    ZUrlQuery query;
    query.setQueryDelimiters(valueDelimiter, pairDelimiter);
    query.setQuery(text);
    const Items items = query.queryItems();
    const ZString assembled = query.query();
    const ZString encoded = query.query(ZUrl::FullyEncoded);
    (void)query.queryItems(ZUrl::FullyEncoded);
    (void)query.queryItems(ZUrl::FullyDecoded);
    for (const auto &item : items) {
        FUZZ_CHECK(query.hasQueryItem(item.first));
        (void)query.allQueryItemValues(item.first, ZUrl::FullyEncoded);
    }

    if (valueIndex < roundTripDelimiters && pairIndex < roundTripDelimiters && valueIndex != pairIndex) {
        ZUrlQuery again;
        again.setQueryDelimiters(valueDelimiter, pairDelimiter);
        again.setQuery(assembled);
        FUZZ_CHECK(sameItems(again.queryItems(), survivors(items)));

        for (int i = 0; i < encoded.size(); ++i) {
            const ushort c = encoded.at(i).unicode();
            FUZZ_CHECK(c > 0x20 && c < 0x7F);
        }
    }

    ZUrlQuery removed = query;
    if (!items.isEmpty()) {
        removed.removeAllQueryItems(items.first().first);
        FUZZ_CHECK(!removed.hasQueryItem(items.first().first));
        FUZZ_CHECK(query.hasQueryItem(items.first().first));
    }

    // The same text as the query of a URL, and as a reference against a base.
    ZUrl url(ZString::fromLatin1("http://h/p"));
    url.setQuery(text);
    const ZUrlQuery fromUrl(url);
    (void)fromUrl.queryItems();
    url.setQuery(query);
    if (!query.isEmpty())
        FUZZ_CHECK(url.hasQuery());

    const ZUrl base(ZString::fromLatin1("http://a/b/c/d;p?q"));
    const ZUrl relative(text);
    const ZUrl result = base.resolved(relative);
    FUZZ_CHECK(result.scheme() == base.scheme() || result.scheme() == relative.scheme());
    FUZZ_CHECK(!hasDotSegment(result.path()));
    (void)result.toString();
    (void)base.isParentOf(relative);
    (void)(base == relative);
    (void)(base < relative);
    return 0;
}
