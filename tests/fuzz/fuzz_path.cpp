// Path cleaning and name patterns on untrusted paths and file names.
//
// Input: a path (UTF-8), NUL, a file name (UTF-8), NUL, a name filter text (UTF-8).
// Cleaning never lengthens a path, leaves no "//", keeps an absolute path absolute and
// a relative one relative, and drops a final '/' unless the result is a root. A filter
// that is the file name itself, without wildcard characters, matches it.

#include "fuzz_common.h"

#include "corelib/io/zdir.h"
#include "corelib/io/zdir_p.h"
#include "corelib/text/zstring.h"
#include "corelib/text/zstringlist.h"

#include <cstdint>

namespace {

bool isWildcardOrFilterSyntax(ZChar c)
{
    return c.isSpace() || c == ZLatin1Char('*') || c == ZLatin1Char('?') || c == ZLatin1Char('[')
            || c == ZLatin1Char(']') || c == ZLatin1Char('\\') || c == ZLatin1Char(';');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    FuzzInput in(data, size);
    const ZString path = ZString::fromUtf8(in.untilNul());
    const ZString fileName = ZString::fromUtf8(in.untilNul());
    const ZString filterText = ZString::fromUtf8(in.rest());
    const ZChar slash = ZLatin1Char('/');

    const ZString normalized = normalizeSegments(path);
    FUZZ_CHECK(normalized.size() < path.size() || normalized.isSharedWith(path));

    const ZString clean = ZDir::cleanPath(path);
    const int n = clean.size();
    FUZZ_CHECK(n <= path.size());
    FUZZ_CHECK(!clean.contains(ZString::fromLatin1("//")));
    if (path.startsWith(slash))
        FUZZ_CHECK(clean.startsWith(slash));
    else
        FUZZ_CHECK(!clean.startsWith(slash));
    FUZZ_CHECK(n <= 1 || !clean.endsWith(slash)); // only "/" keeps a final separator
    // One root "/"; only names with ':' (resources, search-path prefixes) ask their engine.
    if (path.startsWith(slash))
        FUZZ_CHECK(!ZDir::isRelativePath(path));
    else if (!path.contains(ZLatin1Char(':')))
        FUZZ_CHECK(ZDir::isRelativePath(path));

    FUZZ_CHECK(ZDir::toNativeSeparators(path).isSharedWith(path));
    FUZZ_CHECK(ZDir::fromNativeSeparators(path).isSharedWith(path));

    const ZStringList filters = ZDir::nameFiltersFromString(filterText);
    FUZZ_CHECK(!filters.isEmpty());
    for (const ZString &filter : filters)
        FUZZ_CHECK(filter == filter.trimmed());
    ZDir::match(filters, fileName);

    bool literal = !fileName.isEmpty();
    for (const ZChar c : fileName)
        literal = literal && !isWildcardOrFilterSyntax(c);
    if (literal)
        FUZZ_CHECK(ZDir::match(fileName, fileName));
    return 0;
}
