// The binary cache provider.
//
// Cache layout (all integers big-endian, offsets from the start of the file):
//  1. Header: major 1, minor 1 or 2, then nine list offsets (aliases, parents, literals,
//     reverse suffix tree, globs, magic, namespaces, icons, generic icons).
//  2. Sorted lists (aliases, parents, icons) are searched by binary search on their first
//     string; literal and glob entries are tried in order.
//  3. The suffix tree and the magic matchlets are trees of consecutive child blocks. A
//     loaded file has been walked once completely (ZMimeCacheFile::checkStructure), so
//     every later walk stays inside the mapping and ends.

#include "corelib/mimetypes/zmimebinaryprovider_p.h"

#include "corelib/io/zdebug.h"
#include "corelib/io/zfileinfo.h"
#include "corelib/io/zstandardpaths.h"
#include "corelib/mimetypes/zmimeglobpattern_p.h"
#include "corelib/mimetypes/zmimemagicrule_p.h"
#include "corelib/mimetypes/zmimetype_p.h"
#include "corelib/xml/zxmlstream.h"

#include <cstring>

namespace {

enum HeaderOffset {
    AliasListOffset = 4,
    ParentListOffset = 8,
    LiteralListOffset = 12,
    ReverseSuffixTreeOffset = 16,
    GlobListOffset = 20,
    MagicListOffset = 24,
    IconsListOffset = 32,
    GenericIconsListOffset = 36,
    HeaderSize = 40
};

// Real caches nest a few levels; deeper chains are damage and would only cost stack.
const int MaxSuffixDepth = 256;
const int MaxMatchletDepth = 64;

const char emptyString[] = "";

} // namespace

// ---- ZMimeCacheFile ----

ZMimeCacheFile::ZMimeCacheFile(const ZString &fileName)
    : m_file(fileName)
{
    load();
}

ZMimeCacheFile::~ZMimeCacheFile() = default; // closing the file releases the mapping

bool ZMimeCacheFile::load()
{
    if (!m_file.open(ZIODevice::ReadOnly))
        return false;
    m_size = m_file.size();
    m_data = m_size > 0 ? m_file.map(0, m_size) : nullptr;
    if (m_data) {
        m_valid = m_size >= HeaderSize && readUint16(0) == 1
                  && (readUint16(2) == 1 || readUint16(2) == 2) && checkStructure();
    }
    m_modificationTime = ZFileInfo(m_file).lastModified();
    return m_valid;
}

bool ZMimeCacheFile::reload()
{
    m_valid = false;
    if (m_file.isOpen())
        m_file.close();
    m_data = nullptr;
    m_size = 0;
    return load();
}

uint ZMimeCacheFile::readUint16(int offset) const
{
    if (!m_data || !inRange(offset, 2))
        return 0;
    const uchar *p = m_data + offset;
    return (uint(p[0]) << 8) | p[1];
}

uint ZMimeCacheFile::readUint32(int offset) const
{
    if (!m_data || !inRange(offset, 4))
        return 0;
    const uchar *p = m_data + offset;
    return (uint(p[0]) << 24) | (uint(p[1]) << 16) | (uint(p[2]) << 8) | p[3];
}

const char *ZMimeCacheFile::stringAt(int offset) const
{
    return checkString(offset) ? reinterpret_cast<const char *>(m_data + offset) : emptyString;
}

const char *ZMimeCacheFile::bytesAt(int offset, int length) const
{
    return m_data && inRange(offset, length) ? reinterpret_cast<const char *>(m_data + offset) : nullptr;
}

bool ZMimeCacheFile::checkString(int offset) const
{
    return m_data && offset >= 0 && offset < m_size
           && std::memchr(m_data + offset, 0, size_t(m_size - offset)) != nullptr;
}

// A list of fixed-size entries after a count; the first stringFields words of each
// entry are string offsets.
bool ZMimeCacheFile::checkList(int headerOffset, int stride, int stringFields) const
{
    const int list = readInt(headerOffset);
    const int count = readInt(list);
    if (!inRange(list, 4) || count < 0 || !inRange(zint64(list) + 4, zint64(count) * stride))
        return false;
    for (int i = 0; i < count; ++i) {
        const int entry = list + 4 + i * stride;
        for (int f = 0; f < stringFields; ++f) {
            if (!checkString(readInt(entry + 4 * f)))
                return false;
        }
    }
    return true;
}

bool ZMimeCacheFile::checkParentList() const
{
    if (!checkList(ParentListOffset, 8, 1))
        return false;
    const int list = readInt(ParentListOffset);
    const int count = readInt(list);
    for (int i = 0; i < count; ++i) {
        const int parents = readInt(list + 4 + i * 8 + 4);
        const int parentCount = readInt(parents);
        if (!inRange(parents, 4) || parentCount < 0
            || !inRange(zint64(parents) + 4, zint64(parentCount) * 4))
            return false;
        for (int j = 0; j < parentCount; ++j) {
            if (!checkString(readInt(parents + 4 + 4 * j)))
                return false;
        }
    }
    return true;
}

// Each child block may be reached once: a block seen again is a loop (or a shared
// subtree, which the format does not produce).
bool ZMimeCacheFile::checkSuffixNodes(int count, int offset, int depth, ZSet<int> &visited) const
{
    if (count == 0)
        return true;
    if (depth > MaxSuffixDepth || count < 0 || !inRange(offset, zint64(count) * 12)
        || visited.contains(offset))
        return false;
    visited.insert(offset);
    for (int i = 0; i < count; ++i) {
        const int node = offset + i * 12;
        if (readUint32(node) == 0) {
            if (!checkString(readInt(node + 4)))
                return false;
        } else if (!checkSuffixNodes(readInt(node + 4), readInt(node + 8), depth + 1, visited)) {
            return false;
        }
    }
    return true;
}

bool ZMimeCacheFile::checkMatchlets(int count, int offset, int depth, ZSet<int> &visited) const
{
    if (count == 0)
        return true;
    if (depth > MaxMatchletDepth || count < 0 || !inRange(offset, zint64(count) * 32)
        || visited.contains(offset))
        return false;
    visited.insert(offset);
    for (int i = 0; i < count; ++i) {
        const int m = offset + i * 32;
        const int rangeStart = readInt(m);
        const int rangeLength = readInt(m + 4);
        const int valueLength = readInt(m + 12);
        const int value = readInt(m + 16);
        const int mask = readInt(m + 20);
        if (rangeStart < 0 || rangeLength < 0 || zint64(rangeStart) + rangeLength > 0x7fffffff
            || valueLength < 0 || !inRange(value, valueLength)
            || (mask != 0 && !inRange(mask, valueLength)))
            return false;
        if (!checkMatchlets(readInt(m + 24), readInt(m + 28), depth + 1, visited))
            return false;
    }
    return true;
}

bool ZMimeCacheFile::checkStructure() const
{
    if (!checkList(AliasListOffset, 8, 2) || !checkParentList()
        || !checkList(LiteralListOffset, 12, 2) || !checkList(GlobListOffset, 12, 2)
        || !checkList(IconsListOffset, 8, 2) || !checkList(GenericIconsListOffset, 8, 2))
        return false;

    const int tree = readInt(ReverseSuffixTreeOffset);
    if (!inRange(tree, 8))
        return false;
    ZSet<int> visited;
    if (!checkSuffixNodes(readInt(tree), readInt(tree + 4), 0, visited))
        return false;

    const int magic = readInt(MagicListOffset);
    if (!inRange(magic, 12))
        return false;
    const int matchCount = readInt(magic);
    const int firstMatch = readInt(magic + 8);
    if (matchCount < 0 || (matchCount > 0 && !inRange(firstMatch, zint64(matchCount) * 16)))
        return false;
    visited.clear();
    for (int i = 0; i < matchCount; ++i) {
        const int match = firstMatch + i * 16;
        if (!checkString(readInt(match + 4))
            || !checkMatchlets(readInt(match + 8), readInt(match + 12), 0, visited))
            return false;
    }
    return true;
}

// ---- ZMimeBinaryProvider ----

ZMimeBinaryProvider::ZMimeBinaryProvider(ZMimeDatabasePrivate *db)
    : ZMimeProviderBase(db)
{
}

ZMimeBinaryProvider::~ZMimeBinaryProvider()
{
    for (ZMimeCacheFile *cacheFile : m_cacheFiles)
        delete cacheFile;
}

bool ZMimeBinaryProvider::isValid()
{
    return false;
}

bool ZMimeBinaryProvider::hasCacheFiles()
{
    updateCacheFiles();
    return !m_cacheFiles.isEmpty();
}

ZMimeType ZMimeBinaryProvider::mimeTypeFromName(const ZString &name)
{
    ZMimeTypePrivate data;
    data.name = name;
    return ZMimeType(data);
}

ZMimeCacheFile *ZMimeBinaryProvider::cacheFileFor(const ZString &path) const
{
    for (ZMimeCacheFile *cacheFile : m_cacheFiles) {
        if (cacheFile->fileName() == path)
            return cacheFile;
    }
    return nullptr;
}

bool ZMimeBinaryProvider::reloadChangedCacheFiles()
{
    bool changed = false;
    for (int i = 0; i < m_cacheFiles.size();) {
        ZMimeCacheFile *cacheFile = m_cacheFiles.at(i);
        const ZFileInfo info(cacheFile->fileName());
        if (!info.exists()) {
            delete cacheFile;
            m_cacheFiles.removeAt(i);
            changed = true;
            continue;
        }
        if (info.lastModified() > cacheFile->modificationTime()) {
            changed = true;
            if (!cacheFile->reload()) {
                delete cacheFile;
                m_cacheFiles.removeAt(i);
                continue;
            }
        }
        ++i;
    }
    return changed;
}

void ZMimeBinaryProvider::updateCacheFiles()
{
    if (!isCheckDue())
        return;
    if (reloadChangedCacheFiles())
        m_typeNamesLoaded = false;

    const ZStringList paths = ZStandardPaths::locateAll(
        ZStandardPaths::SharedDataLocation, ZString::fromLatin1("mime/mime.cache"));
    if (paths != m_cacheFilePaths) {
        for (const ZString &path : paths) {
            if (cacheFileFor(path))
                continue;
            ZMimeCacheFile *cacheFile = new ZMimeCacheFile(path);
            if (cacheFile->isValid())
                m_cacheFiles.append(cacheFile);
            else
                delete cacheFile;
        }
        m_cacheFilePaths = paths;
        m_typeNamesLoaded = false;
    }
}

void ZMimeBinaryProvider::loadTypeNames()
{
    if (m_typeNamesLoaded)
        return;
    m_typeNamesLoaded = true;
    m_typeNames.clear();
    const ZStringList files = ZStandardPaths::locateAll(ZStandardPaths::SharedDataLocation,
                                                        ZString::fromLatin1("mime/types"));
    for (const ZString &path : files) {
        ZFile file(path);
        if (!file.open(ZIODevice::ReadOnly))
            continue;
        while (!file.atEnd()) {
            ZByteArray line = file.readLine();
            if (line.endsWith('\n'))
                line.chop(1);
            if (!line.isEmpty())
                m_typeNames.insert(ZString::fromLatin1(line.constData(), line.size()));
        }
    }
}

ZMimeType ZMimeBinaryProvider::mimeTypeForName(const ZString &name)
{
    updateCacheFiles();
    loadTypeNames();
    return m_typeNames.contains(name) ? mimeTypeFromName(name) : ZMimeType();
}

ZList<ZMimeType> ZMimeBinaryProvider::allMimeTypes()
{
    loadTypeNames();
    ZList<ZMimeType> result;
    for (const ZString &name : m_typeNames)
        result.append(mimeTypeFromName(name));
    return result;
}

namespace {

// Binary search of a sorted list of fixed-size entries whose first word is a string.
int findInSortedList(const ZMimeCacheFile *cacheFile, int headerOffset, int stride,
                     const ZByteArray &key)
{
    const int list = cacheFile->readInt(headerOffset);
    const int count = cacheFile->readInt(list);
    int begin = 0;
    int end = count - 1;
    while (begin <= end) {
        const int middle = begin + (end - begin) / 2;
        const int entry = list + 4 + stride * middle;
        const int cmp = std::strcmp(cacheFile->stringAt(cacheFile->readInt(entry)), key.constData());
        if (cmp < 0)
            begin = middle + 1;
        else if (cmp > 0)
            end = middle - 1;
        else
            return entry;
    }
    return -1;
}

} // namespace

ZString ZMimeBinaryProvider::nameForAlias(const ZString &name)
{
    updateCacheFiles();
    const ZByteArray key = name.toLatin1();
    for (const ZMimeCacheFile *cacheFile : m_cacheFiles) {
        const int entry = findInSortedList(cacheFile, AliasListOffset, 8, key);
        if (entry >= 0)
            return ZString::fromLatin1(cacheFile->stringAt(cacheFile->readInt(entry + 4)));
    }
    return name;
}

ZStringList ZMimeBinaryProvider::aliasesForName(const ZString &name)
{
    updateCacheFiles();
    const ZByteArray key = name.toLatin1();
    ZStringList result;
    for (const ZMimeCacheFile *cacheFile : m_cacheFiles) {
        const int list = cacheFile->readInt(AliasListOffset);
        const int count = cacheFile->readInt(list);
        for (int i = 0; i < count; ++i) {
            const int entry = list + 4 + 8 * i;
            if (std::strcmp(cacheFile->stringAt(cacheFile->readInt(entry + 4)), key.constData()) == 0)
                result.append(ZString::fromLatin1(cacheFile->stringAt(cacheFile->readInt(entry))));
        }
    }
    return result;
}

ZStringList ZMimeBinaryProvider::parentMimeTypes(const ZString &mime)
{
    updateCacheFiles();
    const ZByteArray key = mime.toLatin1();
    ZStringList result;
    for (const ZMimeCacheFile *cacheFile : m_cacheFiles) {
        const int entry = findInSortedList(cacheFile, ParentListOffset, 8, key);
        if (entry < 0)
            continue;
        const int parents = cacheFile->readInt(entry + 4);
        const int count = cacheFile->readInt(parents);
        for (int i = 0; i < count; ++i)
            result.append(ZString::fromLatin1(cacheFile->stringAt(cacheFile->readInt(parents + 4 + 4 * i))));
    }
    if (result.isEmpty()) {
        const ZString parent = implicitParent(mime);
        if (!parent.isEmpty())
            result.append(parent);
    }
    return result;
}

void ZMimeBinaryProvider::matchCacheGlobList(ZMimeGlobMatchResult &result, const ZMimeCacheFile *cacheFile,
                                             int offset, const ZString &fileName)
{
    const int list = cacheFile->readInt(offset);
    const int count = cacheFile->readInt(list);
    for (int i = 0; i < count; ++i) {
        const int entry = list + 4 + 12 * i;
        const ZString pattern = ZString::fromLatin1(cacheFile->stringAt(cacheFile->readInt(entry)));
        const uint flags = cacheFile->readUint32(entry + 8);
        const int weight = int(flags & 0xff);
        const ZMimeGlobPattern glob(pattern, ZString(), uint(weight),
                                    (flags & 0x100) ? Zo::CaseSensitive : Zo::CaseInsensitive);
        if (glob.matchFileName(fileName)) {
            result.addMatch(ZString::fromLatin1(cacheFile->stringAt(cacheFile->readInt(entry + 4))),
                            weight, pattern);
        }
    }
}

bool ZMimeBinaryProvider::matchReverseSuffixTree(ZMimeGlobMatchResult &result,
                                                 const ZMimeCacheFile *cacheFile, int numEntries,
                                                 int firstOffset, const ZString &fileName,
                                                 int charPos, bool caseSensitiveCheck)
{
    const ushort fileChar = fileName.at(charPos).unicode();
    int min = 0;
    int max = numEntries - 1;
    while (min <= max) {
        const int mid = min + (max - min) / 2;
        const int off = firstOffset + 12 * mid;
        const ushort ch = ushort(cacheFile->readUint32(off) & 0xffff);
        if (ch < fileChar) {
            min = mid + 1;
        } else if (ch > fileChar) {
            max = mid - 1;
        } else {
            --charPos;
            const int numChildren = cacheFile->readInt(off + 4);
            const int childrenOffset = cacheFile->readInt(off + 8);
            if (charPos > 0
                && matchReverseSuffixTree(result, cacheFile, numChildren, childrenOffset, fileName,
                                          charPos, caseSensitiveCheck))
                return true;
            bool success = false;
            for (int i = 0; i < numChildren; ++i) {
                const int childOff = childrenOffset + 12 * i;
                if (cacheFile->readUint32(childOff) != 0)
                    break;
                const uint flags = cacheFile->readUint32(childOff + 8);
                if (caseSensitiveCheck || !(flags & 0x100)) {
                    const ZString mime = ZString::fromLatin1(cacheFile->stringAt(cacheFile->readInt(childOff + 4)));
                    result.addMatch(mime, int(flags & 0xff),
                                    ZLatin1Char('*') + fileName.mid(charPos + 1));
                    success = true;
                }
            }
            return success;
        }
    }
    return false;
}

ZStringList ZMimeBinaryProvider::mimeTypeNamesForFileName(const ZString &fileName, ZString *foundSuffix)
{
    updateCacheFiles();
    if (fileName.isEmpty())
        return ZStringList();
    const ZString lowerFileName = fileName.toLower();
    ZMimeGlobMatchResult result;
    for (const ZMimeCacheFile *cacheFile : m_cacheFiles) {
        matchCacheGlobList(result, cacheFile, LiteralListOffset, fileName);
        matchCacheGlobList(result, cacheFile, GlobListOffset, fileName);
        const int tree = cacheFile->readInt(ReverseSuffixTreeOffset);
        const int numRoots = cacheFile->readInt(tree);
        const int firstRoot = cacheFile->readInt(tree + 4);
        matchReverseSuffixTree(result, cacheFile, numRoots, firstRoot, lowerFileName,
                               lowerFileName.length() - 1, false);
        if (result.matchingMimeTypes.isEmpty())
            matchReverseSuffixTree(result, cacheFile, numRoots, firstRoot, fileName,
                                   fileName.length() - 1, true);
    }
    if (foundSuffix)
        *foundSuffix = result.foundSuffix;
    return result.matchingMimeTypes;
}

bool ZMimeBinaryProvider::matchCacheMatchlets(const ZMimeCacheFile *cacheFile, int numMatchlets,
                                              int firstOffset, const ZByteArray &data)
{
    for (int i = 0; i < numMatchlets; ++i) {
        const int off = firstOffset + 32 * i;
        const int rangeStart = cacheFile->readInt(off);
        const int rangeLength = cacheFile->readInt(off + 4);
        const int valueLength = cacheFile->readInt(off + 12);
        const char *value = cacheFile->bytesAt(cacheFile->readInt(off + 16), valueLength);
        const int maskOffset = cacheFile->readInt(off + 20);
        const char *mask = maskOffset ? cacheFile->bytesAt(maskOffset, valueLength) : nullptr;
        if (!value || (maskOffset && !mask))
            continue;
        if (!ZMimeMagicRule::matchSubstring(data.constData(), data.size(), rangeStart, rangeLength,
                                            valueLength, value, mask))
            continue;
        const int numChildren = cacheFile->readInt(off + 24);
        if (numChildren == 0)
            return true;
        if (matchCacheMatchlets(cacheFile, numChildren, cacheFile->readInt(off + 28), data))
            return true;
    }
    return false;
}

ZMimeType ZMimeBinaryProvider::mimeTypeForData(const ZByteArray &data, int *accuracyPtr)
{
    updateCacheFiles();
    for (const ZMimeCacheFile *cacheFile : m_cacheFiles) {
        const int magic = cacheFile->readInt(MagicListOffset);
        const int numMatches = cacheFile->readInt(magic);
        const int firstMatch = cacheFile->readInt(magic + 8);
        for (int i = 0; i < numMatches; ++i) {
            const int off = firstMatch + 16 * i;
            if (matchCacheMatchlets(cacheFile, cacheFile->readInt(off + 8), cacheFile->readInt(off + 12), data)) {
                *accuracyPtr = cacheFile->readInt(off);
                return mimeTypeFromName(ZString::fromLatin1(cacheFile->stringAt(cacheFile->readInt(off + 4))));
            }
        }
    }
    return ZMimeType();
}

ZString ZMimeBinaryProvider::iconNameFromList(const ZMimeCacheFile *cacheFile, int posListOffset,
                                              const ZByteArray &inputMime)
{
    const int entry = findInSortedList(cacheFile, posListOffset, 8, inputMime);
    if (entry < 0)
        return ZString();
    return ZString::fromLatin1(cacheFile->stringAt(cacheFile->readInt(entry + 4)));
}

void ZMimeBinaryProvider::loadIconName(ZMimeTypePrivate &data)
{
    updateCacheFiles();
    const ZByteArray inputMime = data.name.toLatin1();
    for (const ZMimeCacheFile *cacheFile : m_cacheFiles) {
        const ZString icon = iconNameFromList(cacheFile, IconsListOffset, inputMime);
        if (!icon.isEmpty()) {
            data.iconName = icon;
            return;
        }
    }
}

void ZMimeBinaryProvider::loadGenericIconName(ZMimeTypePrivate &data)
{
    updateCacheFiles();
    const ZByteArray inputMime = data.name.toLatin1();
    for (const ZMimeCacheFile *cacheFile : m_cacheFiles) {
        const ZString icon = iconNameFromList(cacheFile, GenericIconsListOffset, inputMime);
        if (!icon.isEmpty()) {
            data.genericIconName = icon;
            return;
        }
    }
}

void ZMimeBinaryProvider::loadMimeTypePrivate(ZMimeTypePrivate &data)
{
    if (data.loaded)
        return;
    data.loaded = true;

    const ZString file = data.name + ZLatin1String(".xml");
    ZStringList mimeFiles = ZStandardPaths::locateAll(ZStandardPaths::SharedDataLocation,
                                                      ZLatin1String("mime/") + file);
    // update-mime-database writes the per-type files under lower-cased names (audio/AMR
    // is in audio/amr.xml).
    if (mimeFiles.isEmpty() && data.name != data.name.toLower()) {
        mimeFiles = ZStandardPaths::locateAll(ZStandardPaths::SharedDataLocation,
                                              ZLatin1String("mime/") + file.toLower());
    }
    if (mimeFiles.isEmpty()) {
        zWarning() << "No file found for" << file
                   << ", even though the file appeared in a directory listing.";
        zWarning() << "Either it was just removed, or the directory doesn't have executable permission...";
        zWarning() << ZStandardPaths::locateAll(ZStandardPaths::SharedDataLocation,
                                                ZString::fromLatin1("mime"),
                                                ZStandardPaths::LocateDirectory);
        return;
    }

    ZString mainPattern;
    for (int i = mimeFiles.size() - 1; i >= 0; --i) {
        ZFile xml(mimeFiles.at(i));
        if (!xml.open(ZIODevice::ReadOnly))
            continue;
        ZXmlStreamReader xmlReader(&xml);
        if (!xmlReader.readNextStartElement() || xmlReader.name() != ZLatin1String("mime-type"))
            continue;
        const ZString name = xmlReader.attributes().value(ZLatin1String("type")).toString();
        if (name.isEmpty())
            continue;
        if (name != data.name)
            zWarning() << "Got name" << name << "in file" << file << "expected" << data.name;

        while (xmlReader.readNextStartElement()) {
            const ZStringRef tag = xmlReader.name();
            if (tag == ZLatin1String("comment")) {
                ZString lang = xmlReader.attributes().value(ZLatin1String("xml:lang")).toString();
                const ZString text = xmlReader.readElementText(ZXmlStreamReader::FailOnChildElement);
                if (lang.isEmpty())
                    lang = ZString::fromLatin1("en_US");
                data.localeComments.insert(lang, text);
                continue;
            }
            if (tag == ZLatin1String("icon")) {
                data.iconName = xmlReader.attributes().value(ZLatin1String("name")).toString();
            } else if (tag == ZLatin1String("glob-deleteall")) {
                data.globPatterns.clear();
                mainPattern.clear();
            } else if (tag == ZLatin1String("glob")) {
                const ZString pattern = xmlReader.attributes().value(ZLatin1String("pattern")).toString();
                if (mainPattern.isEmpty() && pattern.startsWith(ZLatin1Char('*')))
                    mainPattern = pattern;
                if (!data.globPatterns.contains(pattern))
                    data.globPatterns.append(pattern);
            }
            xmlReader.skipCurrentElement();
        }
    }

    if (!mainPattern.isEmpty()
        && (data.globPatterns.isEmpty() || data.globPatterns.first() != mainPattern)) {
        data.globPatterns.removeAll(mainPattern);
        data.globPatterns.prepend(mainPattern);
    }
}
