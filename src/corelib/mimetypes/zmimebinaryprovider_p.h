#ifndef ZMIMEBINARYPROVIDER_P_H
#define ZMIMEBINARYPROVIDER_P_H

// Answers look-ups from the binary caches ("mime/mime.cache") under the shared data
// locations, read in place from a read-only mapping, with "mime/types" for the type
// names and the per-type XML files for comments and globs.

#include "corelib/io/zfile.h"
#include "corelib/mimetypes/zmimeprovider_p.h"
#include "corelib/time/zdatetime.h"
#include "corelib/tools/zset.h"

struct ZMimeGlobMatchResult;

// One mapped cache file. The whole structure is checked when the file is loaded: every
// offset, count and string lies inside the mapping and no child link loops, else the
// file is not valid and is never used. The readers check their bounds all the same.
class Z_CORE_EXPORT ZMimeCacheFile
{
public:
    explicit ZMimeCacheFile(const ZString &fileName);
    ~ZMimeCacheFile();

    bool isValid() const { return m_valid; }
    bool reload();
    ZString fileName() const { return m_file.fileName(); }
    ZDateTime modificationTime() const { return m_modificationTime; }

    // Out-of-range reads give 0 and the empty string.
    uint readUint16(int offset) const;
    uint readUint32(int offset) const;
    int readInt(int offset) const { return int(readUint32(offset)); }
    const char *stringAt(int offset) const;
    const char *bytesAt(int offset, int length) const;

private:
    bool load();
    bool checkStructure() const;
    bool inRange(zint64 offset, zint64 length) const
    { return offset >= 0 && length >= 0 && offset <= m_size && length <= m_size - offset; }
    bool checkString(int offset) const;
    bool checkList(int headerOffset, int stride, int stringFields) const;
    bool checkParentList() const;
    bool checkSuffixNodes(int count, int offset, int depth, ZSet<int> &visited) const;
    bool checkMatchlets(int count, int offset, int depth, ZSet<int> &visited) const;

    ZFile m_file;
    const uchar *m_data = nullptr;
    zint64 m_size = 0;
    ZDateTime m_modificationTime;
    bool m_valid = false;

    Z_DISABLE_COPY(ZMimeCacheFile)
};

class Z_CORE_EXPORT ZMimeBinaryProvider : public ZMimeProviderBase
{
public:
    explicit ZMimeBinaryProvider(ZMimeDatabasePrivate *db);
    ~ZMimeBinaryProvider() override;

    // Always false: the database serves from the XML definitions. The cache reader stays
    // complete so that it can be checked against them.
    bool isValid() override;
    ZMimeType mimeTypeForName(const ZString &name) override;
    ZStringList mimeTypeNamesForFileName(const ZString &fileName, ZString *foundSuffix = nullptr) override;
    ZStringList parentMimeTypes(const ZString &mime) override;
    ZString nameForAlias(const ZString &name) override;
    ZStringList aliasesForName(const ZString &name) override;
    ZMimeType mimeTypeForData(const ZByteArray &data, int *accuracyPtr) override;
    ZList<ZMimeType> allMimeTypes() override;
    void loadMimeTypePrivate(ZMimeTypePrivate &data) override;
    void loadIconName(ZMimeTypePrivate &data) override;
    void loadGenericIconName(ZMimeTypePrivate &data) override;

    int cacheFileCount() const { return m_cacheFiles.size(); }
    // Runs the reload check; true when at least one valid cache file is known.
    bool hasCacheFiles();

private:
    void updateCacheFiles();
    bool reloadChangedCacheFiles();
    ZMimeCacheFile *cacheFileFor(const ZString &path) const;
    void loadTypeNames();
    void matchCacheGlobList(ZMimeGlobMatchResult &result, const ZMimeCacheFile *cacheFile,
                            int offset, const ZString &fileName);
    bool matchReverseSuffixTree(ZMimeGlobMatchResult &result, const ZMimeCacheFile *cacheFile,
                                int numEntries, int firstOffset, const ZString &fileName,
                                int charPos, bool caseSensitiveCheck);
    bool matchCacheMatchlets(const ZMimeCacheFile *cacheFile, int numMatchlets, int firstOffset,
                             const ZByteArray &data);
    ZString iconNameFromList(const ZMimeCacheFile *cacheFile, int posListOffset,
                             const ZByteArray &inputMime);
    static ZMimeType mimeTypeFromName(const ZString &name);

    ZList<ZMimeCacheFile *> m_cacheFiles;
    ZStringList m_cacheFilePaths;
    ZSet<ZString> m_typeNames;
    bool m_typeNamesLoaded = false;
};

#endif // ZMIMEBINARYPROVIDER_P_H
