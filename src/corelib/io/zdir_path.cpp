// The pure text functions of ZDir on paths and name patterns.

#include "corelib/io/zdir.h"
#include "corelib/io/zdir_p.h"

#include "corelib/text/zregexp.h"
#include "corelib/text/zstring.h"
#include "corelib/text/zstringlist.h"

namespace {

ZChar filterSeparator(const ZString &nameFilter)
{
    if (nameFilter.contains(ZLatin1Char(';')))
        return ZLatin1Char(';');
    if (nameFilter.contains(ZLatin1Char(' ')))
        return ZLatin1Char(' ');
    return ZLatin1Char(';');
}

ZStringList splitNameFilters(const ZString &nameFilter)
{
    ZStringList filters = nameFilter.split(filterSeparator(nameFilter), ZString::KeepEmptySegments);
    for (ZString &filter : filters)
        filter = filter.trimmed();
    return filters;
}

} // namespace

// One pass over the input, writing into one buffer of its length:
//  1. `depth` counts the named segments written that a following ".." may remove;
//     ".." with nothing to remove is kept, or cancels the segment before it when that
//     segment is not itself "..".
//  2. `mark` is the output position of the latest separator since the last cut.
//  3. Runs of '/' collapse. A cut of "x/../" also skips the whole run after it, and
//     the test "follows a '.'" looks before the run: otherwise "a/..//b" would become
//     "/b" and "//../x" would become "x", turning relative paths absolute and back.
//  4. A final "/." after a root ("/", "C:/") keeps the root.
ZString normalizeSegments(const ZString &path)
{
    const int n = path.size();
    const ushort *in = reinterpret_cast<const ushort *>(path.constData());
    ZString buffer;
    buffer.resize(n);
    ushort *out = reinterpret_cast<ushort *>(buffer.data());
    int used = 0;
    int mark = -1;
    int depth = 0;
    auto writeSeparator = [&] {
        mark = used;
        out[used++] = '/';
    };
    auto lastSeparator = [&] {
        int at = used - 1;
        while (at >= 0 && out[at] != '/')
            --at;
        return at;
    };

    int i = 0;
    if (n >= 2 && in[0] == '.' && in[1] == '/') {
        i = 2;
        while (i < n && in[i] == '/')
            ++i;
    }
    while (i < n) {
        if (in[i] != '/') {
            out[used++] = in[i++];
            continue;
        }
        const int runStart = i;
        while (i + 1 < n && in[i + 1] == '/')
            ++i;
        if (i + 1 >= n || in[i + 1] != '.') {
            ++depth;
            writeSeparator();
            ++i;
            continue;
        }
        const int dots = (i + 2 < n && in[i + 2] == '.') ? 2 : 1;
        const int after = i + 1 + dots;
        if (after == n) {
            if (dots == 1) {
                if (used == 0)
                    writeSeparator();
                break;
            }
            if (depth > 0) {
                used = lastSeparator() + 1;
                break;
            }
            writeSeparator(); // the dots follow as ordinary characters
            ++i;
            continue;
        }
        if (in[after] == '/') {
            if (dots == 2 && depth > 0) {
                const int at = mark >= 0 ? mark : lastSeparator();
                used = at > 0 ? at : 0;
                --depth;
                mark = -1;
                i = after;
            } else if (dots == 2 && runStart > 0 && in[runStart - 1] != '.') {
                used = mark >= 0 ? mark : 0;
                mark = -1;
                i = after + 1;
                while (i < n && in[i] == '/')
                    ++i;
            } else if (dots == 1) {
                i = after;
            } else {
                writeSeparator(); // a leading "/.." or "../.." stays
                ++i;
            }
            continue;
        }
        ++depth; // "/.x" or "/..."
        writeSeparator();
        ++i;
    }
    if (used == n)
        return path;
    buffer.resize(used);
    return buffer;
}

ZString zo_replaceSeparator(const ZString &path, ZChar from, ZChar to)
{
    const int first = from == to ? -1 : path.indexOf(from);
    if (first < 0)
        return path;
    ZString result = path;
    ZChar *data = result.data();
    for (int i = first; i < result.size(); ++i) {
        if (data[i] == from)
            data[i] = to;
    }
    return result;
}

ZString ZDir::toNativeSeparators(const ZString &pathName)
{
    return zo_replaceSeparator(pathName, ZLatin1Char('/'), separator());
}

ZString ZDir::fromNativeSeparators(const ZString &pathName)
{
    return zo_replaceSeparator(pathName, separator(), ZLatin1Char('/'));
}

ZString ZDir::cleanPath(const ZString &path)
{
    if (path.isEmpty())
        return path;
    ZString name = normalizeSegments(fromNativeSeparators(path));
    const int n = name.size();
    if (n > 1 && name.at(n - 1) == ZLatin1Char('/'))
        name.chop(1);
    return name;
}

ZStringList ZDir::nameFiltersFromString(const ZString &nameFilter)
{
    return splitNameFilters(nameFilter);
}

bool ZDir::match(const ZStringList &filters, const ZString &fileName)
{
    for (const ZString &filter : filters) {
        const ZRegExp rx(filter, Zo::CaseInsensitive, ZRegExp::GlobPattern);
        if (rx.exactMatch(fileName))
            return true;
    }
    return false;
}

bool ZDir::match(const ZString &filter, const ZString &fileName)
{
    return match(nameFiltersFromString(filter), fileName);
}
