#include "corelib/io/zfilesystemiterator_p.h"

#include "corelib/text/zbytearray.h"

#include <cerrno>

ZNativeDirIterator::ZNativeDirIterator(const ZFilePathEntry &entry, ZDir::Filters,
                                       const ZStringList &, int)
    : nativePath(entry.nativeFilePath()), dirPath(entry.filePath())
{
    if (nativePath.isEmpty())
        nativePath = ".";
    if (!dirPath.isEmpty() && !dirPath.endsWith(ZLatin1Char('/')))
        dirPath.append(ZLatin1Char('/'));
}

ZNativeDirIterator::~ZNativeDirIterator()
{
    if (dir)
        ::closedir(dir);
}

bool ZNativeDirIterator::nextEntry(ZFilePathEntry &fileEntry, ZFileMetaData &metaData)
{
    if (!opened) {
        opened = true;
        dir = ::opendir(nativePath.constData());
    }
    if (!dir)
        return false;
    errno = 0;
    const struct dirent *item = ::readdir(dir);
    if (!item) {
        ::closedir(dir);
        dir = nullptr;
        return false;
    }
    const ZString name = ZString::fromLocal8Bit(item->d_name);
    fileEntry = ZFilePathEntry(dirPath + name, ZFilePathEntry::InternalForm());
    metaData.fillFromDirEnt(item->d_type, name);
    return true;
}
