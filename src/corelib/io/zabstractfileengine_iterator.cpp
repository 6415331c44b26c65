#include "corelib/io/zabstractfileengine_p.h"

#include "corelib/io/zdiriterator.h"
#include "corelib/io/zfileinfo.h"
#include "corelib/io/zfileinfo_p.h"
#include "corelib/io/zfilesystemiterator_p.h"
#include "corelib/io/zfsfileengine_p.h"
#include "corelib/kernel/zvariant.h"

ZStringList ZAbstractFileEngine::entryList(ZDir::Filters filters, const ZStringList &filterNames) const
{
    ZStringList result;
    ZDirIterator it(fileName(PlainName), filterNames, filters);
    while (it.hasNext()) {
        it.next();
        result << it.fileName();
    }
    return result;
}

ZAbstractFileEngineIterator::ZAbstractFileEngineIterator(ZDir::Filters filters,
                                                         const ZStringList &nameFilters)
    : d(new ZAbstractFileEngineIteratorPrivate)
{
    d->nameFilters = nameFilters;
    d->filters = filters;
}

ZAbstractFileEngineIterator::~ZAbstractFileEngineIterator()
{
    delete d->fileInfo;
    delete d;
}

ZString ZAbstractFileEngineIterator::path() const
{
    return d->path;
}

void ZAbstractFileEngineIterator::setPath(const ZString &path)
{
    d->path = path;
}

ZStringList ZAbstractFileEngineIterator::nameFilters() const
{
    return d->nameFilters;
}

ZDir::Filters ZAbstractFileEngineIterator::filters() const
{
    return d->filters;
}

ZString ZAbstractFileEngineIterator::currentFilePath() const
{
    ZString name = currentEntryName();
    if (!name.isNull()) {
        ZString tmp = path();
        if (!tmp.isEmpty()) {
            if (!tmp.endsWith(ZLatin1Char('/')))
                tmp.append(ZLatin1Char('/'));
            name.prepend(tmp);
        }
    }
    return name;
}

ZFileInfo ZAbstractFileEngineIterator::currentFileInfo() const
{
    const ZString path = currentFilePath();
    if (!d->fileInfo)
        d->fileInfo = new ZFileInfo(path);
    else if (d->fileInfo->filePath() != path)
        d->fileInfo->setFile(path);
    return *d->fileInfo;
}

ZVariant ZAbstractFileEngineIterator::entryInfo(EntryInfoType) const
{
    return ZVariant();
}

// ---- the native engine's iterator ---------------------------------------------------

class ZFSFileEngineIterator : public ZAbstractFileEngineIterator
{
public:
    ZFSFileEngineIterator(ZDir::Filters filters, const ZStringList &filterNames)
        : ZAbstractFileEngineIterator(filters, filterNames)
    {
    }
    ~ZFSFileEngineIterator() override { delete nativeIterator; }

    ZString next() override
    {
        if (!hasNext())
            return ZString();
        advance();
        return currentFilePath();
    }

    bool hasNext() const override
    {
        if (!done && !nativeIterator) {
            nativeIterator = new ZNativeDirIterator(ZFilePathEntry(path()), filters(), nameFilters());
            advance();
        }
        return !done;
    }

    ZString currentEntryName() const override { return currentInfo.fileName(); }
    ZFileInfo currentFileInfo() const override { return currentInfo; }

private:
    // Holds one entry ahead, so that hasNext can answer without a further step.
    void advance() const
    {
        currentInfo = nextInfo;
        ZFilePathEntry entry;
        ZFileMetaData data;
        if (nativeIterator->nextEntry(entry, data)) {
            // The listing's own metadata spares the info a query of its own.
            nextInfo = ZFileInfo(new ZFileInfoPrivate(entry, data, nullptr));
        } else {
            done = true;
            delete nativeIterator;
            nativeIterator = nullptr;
        }
    }

    mutable ZNativeDirIterator *nativeIterator = nullptr;
    mutable ZFileInfo currentInfo;
    mutable ZFileInfo nextInfo;
    mutable bool done = false;
};

ZAbstractFileEngine::Iterator *ZFSFileEngine::beginEntryList(ZDir::Filters filters,
                                                             const ZStringList &filterNames)
{
    return new ZFSFileEngineIterator(filters, filterNames);
}

ZAbstractFileEngine::Iterator *ZFSFileEngine::endEntryList()
{
    return nullptr;
}

ZList<ZFileInfo> ZFSFileEngine::drives()
{
    ZList<ZFileInfo> result;
    result.append(ZFileInfo(rootPath()));
    return result;
}
