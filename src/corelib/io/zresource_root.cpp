#include "corelib/io/zresource_p.h"

#include "corelib/io/zdir.h"
#include "corelib/tools/zhash.h"

#include <string.h>

namespace {

inline uint readUInt16(const uchar *p) { return (uint(p[0]) << 8) | p[1]; }
inline uint readUInt32(const uchar *p)
{ return (uint(p[0]) << 24) | (uint(p[1]) << 16) | (uint(p[2]) << 8) | p[3]; }

enum { NodeSize = 14, HeaderSize = 20 };

} // namespace

ZResourceRoot::~ZResourceRoot() = default;

const uchar *ZResourceRoot::node(zint64 index) const
{
    if (index < 0 || zuint64(index) > (treeSize - NodeSize) / NodeSize || treeSize < NodeSize)
        return nullptr;
    return tree + index * NodeSize;
}

bool ZResourceRoot::childRange(int n, zint64 *first, zint64 *count) const
{
    const uchar *rec = node(n);
    if (!rec)
        return false;
    *count = readUInt32(rec + 6);
    *first = readUInt32(rec + 10);
    if (*count == 0)
        return true;
    // Every child record must lie inside the tree before any is read.
    return node(*first) && node(*first + *count - 1);
}

int ZResourceRoot::nodeFlags(int n) const
{
    const uchar *rec = n >= 0 ? node(n) : nullptr;
    return rec ? int(readUInt16(rec + 4)) : 0;
}

uint ZResourceRoot::nodeHash(int n) const
{
    const uchar *rec = n > 0 ? node(n) : nullptr;
    if (!rec)
        return 0;
    const zuint64 offset = readUInt32(rec);
    if (namesSize < 6 || offset > namesSize - 6)
        return 0;
    return readUInt32(names + offset + 2);
}

ZString ZResourceRoot::nodeName(int n) const
{
    const uchar *rec = n > 0 ? node(n) : nullptr;
    if (!rec)
        return ZString();
    const zuint64 offset = readUInt32(rec);
    if (namesSize < 6 || offset > namesSize - 6)
        return ZString();
    const uchar *p = names + offset;
    const int length = int(readUInt16(p));
    if (zuint64(length) * 2 > namesSize - 6 - offset)
        return ZString();
    ZString name;
    name.resize(length);
    ZChar *out = name.data();
    p += 6;
    for (int i = 0; i < length; ++i, p += 2)
        out[i] = ZChar(ushort(readUInt16(p)));
    return name;
}

const uchar *ZResourceRoot::nodeData(int n, zint64 *size) const
{
    *size = 0;
    const uchar *rec = n >= 0 ? node(n) : nullptr;
    if (!rec || (readUInt16(rec + 4) & Directory))
        return nullptr;
    const zuint64 offset = readUInt32(rec + 10);
    if (payloadSize < 4 || offset > payloadSize - 4)
        return nullptr;
    const uchar *p = payload + offset;
    const zuint64 length = readUInt32(p);
    if (length > payloadSize - 4 - offset)
        return nullptr;
    *size = zint64(length);
    return p + 4;
}

ZStringList ZResourceRoot::nodeChildren(int n) const
{
    ZStringList result;
    zint64 first = 0, count = 0;
    if (n < 0 || !isDirectory(n) || !childRange(n, &first, &count))
        return result;
    result.reserve(int(count));
    for (zint64 i = 0; i < count; ++i)
        result.append(nodeName(int(first + i)));
    return result;
}

int ZResourceRoot::lookupNode(const ZString &requested, ZLocale::Language language,
                              ZLocale::Country country) const
{
    ZString path = requested;
    ZString root = mountPath();
    if (!root.isEmpty()) {
        if (root == path) {
            path = ZString(ZLatin1String("/"));
        } else {
            if (!root.endsWith(ZLatin1Char('/')))
                root += ZLatin1Char('/');
            if (path.size() >= root.size() && path.startsWith(root))
                path = path.mid(root.size() - 1);
            if (path.isEmpty())
                path = ZString(ZLatin1String("/"));
        }
    }
    if (path == ZLatin1String("/"))
        return 0;

    zint64 count = 0, first = 0;
    if (!childRange(0, &first, &count))
        return -1;
    int candidate = -1;
    const ZStringList segments = path.split(ZLatin1Char('/'), ZString::DropEmptySegments);
    for (int seg = 0; count > 0 && seg < segments.size(); ++seg) {
        const ZString &segment = segments.at(seg);
        const bool last = seg == segments.size() - 1;
        const uint h = zo_hash(segment);

        zint64 l = 0, r = count - 1, s = (l + r + 1) / 2;
        while (r != l) {
            const uint sh = nodeHash(int(first + s));
            if (h == sh)
                break;
            if (h < sh)
                r = s - 1;
            else
                l = s;
            s = (l + r + 1) / 2;
        }
        zint64 child = first + s;
        if (nodeHash(int(child)) != h)
            return candidate;
        while (child > first && nodeHash(int(child - 1)) == h)
            --child;

        bool matched = false;
        for (; child < first + count && nodeHash(int(child)) == h; ++child) {
            if (nodeName(int(child)) != segment)
                continue;
            matched = true;
            const uchar *rec = node(child);
            const bool dir = readUInt16(rec + 4) & Directory;
            if (!last) {
                if (!dir)
                    return -1;
                if (!childRange(int(child), &first, &count))
                    return -1;
                break;
            }
            if (dir)
                return int(child);
            const uint nodeCountry = readUInt16(rec + 6);
            const uint nodeLanguage = readUInt16(rec + 8);
            if (nodeCountry == uint(country) && nodeLanguage == uint(language))
                return int(child);
            if (nodeCountry == ZLocale::AnyCountry && nodeLanguage == uint(language))
                candidate = int(child);
            else if (nodeCountry == ZLocale::AnyCountry && nodeLanguage == ZLocale::C && candidate == -1)
                candidate = int(child);
        }
        if (!matched || last)
            break;
    }
    return candidate;
}

bool ZResourceRoot::coversMountPrefix(const ZString &path, ZString *next) const
{
    const ZString root = mountPath();
    if (root.isEmpty())
        return false;
    const ZStringList rootSegments = root.split(ZLatin1Char('/'), ZString::DropEmptySegments);
    const ZStringList pathSegments = path.split(ZLatin1Char('/'), ZString::DropEmptySegments);
    if (pathSegments.size() > rootSegments.size())
        return false;
    for (int i = 0; i < pathSegments.size(); ++i) {
        if (pathSegments.at(i) != rootSegments.at(i))
            return false;
    }
    if (next && rootSegments.size() > pathSegments.size())
        *next = rootSegments.at(pathSegments.size());
    return true;
}

bool ZDynamicBufferResourceRoot::attachBuffer(const uchar *data, zint64 length)
{
    if (!data || (length >= 0 && length < HeaderSize))
        return false;
    if (memcmp(data, "zres", 4) != 0 || readUInt32(data + 4) != 1)
        return false;
    const zuint64 treeOffset = readUInt32(data + 8);
    const zuint64 payloadOffset = readUInt32(data + 12);
    const zuint64 nameOffset = readUInt32(data + 16);
    if (length < 0) {
        setSource(data + treeOffset, data + nameOffset, data + payloadOffset);
    } else {
        const zuint64 total = zuint64(length);
        // A collection from outside must at least hold its root node.
        if (treeOffset > total || payloadOffset > total || nameOffset > total
            || total - treeOffset < NodeSize)
            return false;
        setSource(data + treeOffset, data + nameOffset, data + payloadOffset,
                  total - treeOffset, total - nameOffset, total - payloadOffset);
    }
    buffer = data;
    return true;
}
