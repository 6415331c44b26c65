#ifndef ZABSTRACTFILEENGINE_P_H
#define ZABSTRACTFILEENGINE_P_H

#include "corelib/io/zabstractfileengine.h"
#include "corelib/io/zdir.h"
#include "corelib/text/zstring.h"
#include "corelib/text/zstringlist.h"

class ZAbstractFileEnginePrivate
{
public:
    ZAbstractFileEnginePrivate() = default;
    virtual ~ZAbstractFileEnginePrivate();

    ZFileDevice::FileError fileError = ZFileDevice::UnspecifiedFailure;
    ZString errorString;
    ZAbstractFileEngine *z_ptr = nullptr;
    Z_DECLARE_PUBLIC(ZAbstractFileEngine)
};

// The first engine a registered handler makes for path, newest handler first; null
// without locking while no handler exists.
Z_CORE_EXPORT ZAbstractFileEngine *zo_handlerCreate(const ZString &path);

// Names that begin with ":" go to the resource engine. The resource layer installs
// its factory here; until it does, such names fall through to the native engine.
typedef ZAbstractFileEngine *(*ZResourceEngineFactory)(const ZString &path);
Z_CORE_EXPORT void zo_setResourceEngineFactory(ZResourceEngineFactory factory);
Z_CORE_EXPORT ZResourceEngineFactory zo_resourceEngineFactory();

class ZAbstractFileEngineIteratorPrivate
{
public:
    ZString path;
    ZDir::Filters filters;
    ZStringList nameFilters;
    ZFileInfo *fileInfo = nullptr; // cached info of the current entry, made on demand
};

// Lists the children of a resource directory, files and directories alike, in the
// collection's order; the directory iterator above applies filters and patterns.
class Z_CORE_EXPORT ZResourceFileEngineIterator : public ZAbstractFileEngineIterator
{
public:
    ZResourceFileEngineIterator(ZDir::Filters filters, const ZStringList &filterNames);
    ~ZResourceFileEngineIterator() override;

    ZString next() override;
    bool hasNext() const override;
    ZString currentEntryName() const override;

private:
    mutable ZStringList entries;
    mutable int index = -1;
};

#endif // ZABSTRACTFILEENGINE_P_H
