#ifndef ZDIRITERATOR_H
#define ZDIRITERATOR_H

#include "corelib/io/zdir.h"

class ZDirIteratorPrivate;

// Walks the entries of one directory, or of a whole tree, one at a time, with the
// filters and name patterns of ZDir. It holds one entry ahead and never sorts.
class Z_CORE_EXPORT ZDirIterator
{
public:
    enum IteratorFlag {
        FlatIteration = 0x0,
        FollowLinks = 0x1,
        Recursive = 0x2
    };
    Z_DECLARE_FLAGS(IteratorFlags, IteratorFlag)

    ZDirIterator(const ZDir &dir, IteratorFlags flags = FlatIteration);
    ZDirIterator(const ZString &path, IteratorFlags flags = FlatIteration);
    ZDirIterator(const ZString &path, ZDir::Filters filter, IteratorFlags flags = FlatIteration);
    ZDirIterator(const ZString &path, const ZStringList &nameFilters,
                 ZDir::Filters filters = ZDir::NoFilter, IteratorFlags flags = FlatIteration);
    ~ZDirIterator();

    // An empty path when there is no further entry.
    ZString next();
    bool hasNext() const;

    ZString fileName() const;
    ZString filePath() const;
    ZFileInfo fileInfo() const;
    ZString path() const;

private:
    friend class ZDir;
    friend class ZDirPrivate;
    ZDirIteratorPrivate *d;
    Z_DISABLE_COPY(ZDirIterator)
};

Z_DECLARE_OPERATORS_FOR_FLAGS(ZDirIterator::IteratorFlags)

#endif // ZDIRITERATOR_H
