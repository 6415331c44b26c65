#ifndef ZMIMEDATABASE_H
#define ZMIMEDATABASE_H

// Tells the MIME type of a name, a file, bytes, a device or a URL. Every handle shares one
// process-wide database; all operations may be called from any thread.

#include "corelib/mimetypes/zmimetype.h"
#include "corelib/text/zstringlist.h"
#include "corelib/tools/zlist.h"

class ZByteArray;
class ZFileInfo;
class ZIODevice;
class ZMimeDatabasePrivate;
class ZUrl;

class Z_CORE_EXPORT ZMimeDatabase
{
public:
    ZMimeDatabase();
    ~ZMimeDatabase();

    enum MatchMode {
        MatchNameAndContent = 0,
        MatchNameOnly = 1,
        MatchContentOnly = 2
    };

    ZMimeType mimeTypeForName(const ZString &nameOrAlias) const;

    ZMimeType mimeTypeForFile(const ZString &fileName, MatchMode mode = MatchNameAndContent) const;
    ZMimeType mimeTypeForFile(const ZFileInfo &fileInfo, MatchMode mode = MatchNameAndContent) const;
    ZList<ZMimeType> mimeTypesForFileName(const ZString &fileName) const;
    ZString suffixForFileName(const ZString &fileName) const;

    ZMimeType mimeTypeForData(const ZByteArray &data) const;
    // Reads at most 16384 bytes with peek: an open device keeps its position.
    ZMimeType mimeTypeForData(ZIODevice *device) const;

    ZMimeType mimeTypeForUrl(const ZUrl &url) const;
    ZMimeType mimeTypeForFileNameAndData(const ZString &fileName, ZIODevice *device) const;
    ZMimeType mimeTypeForFileNameAndData(const ZString &fileName, const ZByteArray &data) const;

    ZList<ZMimeType> allMimeTypes() const;

private:
    ZMimeDatabasePrivate *d;
    Z_DISABLE_COPY(ZMimeDatabase)
};

#endif // ZMIMEDATABASE_H
