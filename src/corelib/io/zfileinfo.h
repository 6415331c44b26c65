#ifndef ZFILEINFO_H
#define ZFILEINFO_H

#include "corelib/io/zfile.h"
#include "corelib/tools/zlist.h"

class ZDateTime;
class ZDir;
class ZFileInfoPrivate;

// Answers questions about one path without opening it. Answers are cached (unless
// caching is off) until refresh(); copies share the cache until one detaches.
class Z_CORE_EXPORT ZFileInfo
{
public:
    explicit ZFileInfo(ZFileInfoPrivate *d);

    ZFileInfo();
    ZFileInfo(const ZString &file);
    ZFileInfo(const ZFile &file);
    ZFileInfo(const ZDir &dir, const ZString &file);
    ZFileInfo(const ZFileInfo &fileinfo);
    ~ZFileInfo();

    ZFileInfo &operator=(const ZFileInfo &fileinfo);
    ZFileInfo &operator=(ZFileInfo &&other) noexcept { swap(other); return *this; }
    void swap(ZFileInfo &other) noexcept { zSwap(d_ptr, other.d_ptr); }

    bool operator==(const ZFileInfo &fileinfo) const;
    bool operator!=(const ZFileInfo &fileinfo) const { return !(operator==(fileinfo)); }

    void setFile(const ZString &file);
    void setFile(const ZFile &file);
    void setFile(const ZDir &dir, const ZString &file);
    bool exists() const;
    // Takes the path as given: native separators are not converted.
    static bool exists(const ZString &file);
    void refresh();

    ZString filePath() const;
    ZString absoluteFilePath() const;
    ZString canonicalFilePath() const;
    ZString fileName() const;
    ZString baseName() const;
    ZString completeBaseName() const;
    ZString suffix() const;
    ZString bundleName() const;
    ZString completeSuffix() const;

    ZString path() const;
    ZString absolutePath() const;
    ZString canonicalPath() const;
    ZDir dir() const;
    ZDir absoluteDir() const;

    bool isReadable() const;
    bool isWritable() const;
    bool isExecutable() const;
    bool isHidden() const;
    bool isNativePath() const;

    bool isRelative() const;
    bool isAbsolute() const { return !isRelative(); }
    bool makeAbsolute();

    bool isFile() const;
    bool isDir() const;
    bool isSymLink() const;
    bool isRoot() const;
    bool isBundle() const;

    ZString readLink() const;
    ZString symLinkTarget() const { return readLink(); }

    ZString owner() const;
    uint ownerId() const;
    ZString group() const;
    uint groupId() const;

    bool permission(ZFile::Permissions permissions) const;
    ZFile::Permissions permissions() const;

    zint64 size() const;

    ZDateTime created() const;
    ZDateTime lastModified() const;
    ZDateTime lastRead() const;

    bool caching() const;
    void setCaching(bool on);

private:
    // Shared between copies; setCaching and refresh detach first.
    ZFileInfoPrivate *d_ptr;
    void detach();
};

typedef ZList<ZFileInfo> ZFileInfoList;

#endif // ZFILEINFO_H
