#ifndef ZFILESYSTEMITERATOR_P_H
#define ZFILESYSTEMITERATOR_P_H

#include "corelib/io/zdir.h"
#include "corelib/io/zfilesystementry_p.h"
#include "corelib/io/zfilesystemmetadata_p.h"
#include "corelib/text/zstringlist.h"

#include <dirent.h>

// Lists one native directory, "." and ".." included, with what the listing itself
// tells about each entry. Filtering is the caller's; a directory that cannot be
// opened yields no entries.
class Z_CORE_EXPORT ZNativeDirIterator
{
public:
    ZNativeDirIterator(const ZFilePathEntry &entry, ZDir::Filters filters,
                       const ZStringList &nameFilters, int flags = 0);
    ~ZNativeDirIterator();

    bool nextEntry(ZFilePathEntry &fileEntry, ZFileMetaData &metaData);

private:
    Z_DISABLE_COPY(ZNativeDirIterator)

    ZByteArray nativePath;
    ZString dirPath; // portable form, ending with "/"
    DIR *dir = nullptr;
    bool opened = false;
};

#endif // ZFILESYSTEMITERATOR_P_H
