#include "corelib/io/zabstractfileengine_p.h"

#include "corelib/io/zfilesystemengine_p.h"
#include "corelib/io/zfsfileengine_p.h"
#include "corelib/thread/zatomic.h"
#include "corelib/thread/zreadwritelock.h"
#include "corelib/time/zdatetime.h"
#include "corelib/tools/zlist.h"

#include <atomic>

// The handler registry:
// 1. One recursive read-write lock guards the list; a handler's create may resolve
//    names again on the same thread.
// 2. The in-use flag is read without the lock, so resolution costs one flag test while
//    no handler exists.
// 3. At process exit the list is torn down; handlers destroyed afterwards touch nothing.

namespace {

struct HandlerRegistry
{
    ZReadWriteLock lock{ZReadWriteLock::Recursive};
    ZList<ZAbstractFileEngineHandler *> handlers;
    bool shutDown = false;

    ~HandlerRegistry()
    {
        lock.lockForWrite();
        shutDown = true;
        handlers.clear();
        lock.unlock();
    }
};

std::atomic<bool> handlersInUse{false};
// Set once the registry has been destroyed: its storage must not be touched then.
std::atomic<bool> registryGone{false};

struct RegistryHolder
{
    HandlerRegistry registry;
    ~RegistryHolder() { registryGone.store(true); }
};

HandlerRegistry *registry()
{
    if (registryGone.load())
        return nullptr;
    static RegistryHolder holder;
    return &holder.registry;
}

// Changes the handler list under the write lock; once the registry is going away
// there is nothing to change.
template <typename Change>
void changeHandlers(Change change)
{
    HandlerRegistry *r = registry();
    if (!r)
        return;
    ZWriteLocker locker(&r->lock);
    if (r->shutDown)
        return;
    change(r->handlers);
}

std::atomic<ZResourceEngineFactory> resourceEngineFactory{nullptr};

} // namespace

ZAbstractFileEngineHandler::ZAbstractFileEngineHandler()
{
    changeHandlers([this](ZList<ZAbstractFileEngineHandler *> &handlers) {
        handlersInUse.store(true);
        handlers.prepend(this);
    });
}

ZAbstractFileEngineHandler::~ZAbstractFileEngineHandler()
{
    changeHandlers([this](ZList<ZAbstractFileEngineHandler *> &handlers) {
        handlers.removeOne(this);
        if (handlers.isEmpty())
            handlersInUse.store(false);
    });
}

ZAbstractFileEngine *zo_handlerCreate(const ZString &path)
{
    if (!handlersInUse.load())
        return nullptr;
    HandlerRegistry *r = registry();
    if (!r)
        return nullptr;
    ZReadLocker locker(&r->lock);
    if (r->shutDown)
        return nullptr;
    for (ZAbstractFileEngineHandler *handler : r->handlers) {
        if (ZAbstractFileEngine *engine = handler->create(path))
            return engine;
    }
    return nullptr;
}

void zo_setResourceEngineFactory(ZResourceEngineFactory factory)
{
    resourceEngineFactory.store(factory);
}

ZResourceEngineFactory zo_resourceEngineFactory()
{
    return resourceEngineFactory.load();
}

ZAbstractFileEngine *ZAbstractFileEngine::create(const ZString &fileName)
{
    ZFilePathEntry entry(fileName);
    ZFileMetaData metaData;
    if (ZAbstractFileEngine *engine = ZNativeFileSystem::resolveEngineForEntry(entry, metaData))
        return engine;
    // The entry names the file found through a search path, when one was resolved.
    return new ZFSFileEngine(entry.filePath());
}

ZAbstractFileEnginePrivate::~ZAbstractFileEnginePrivate() = default;

ZAbstractFileEngine::ZAbstractFileEngine()
    : d_ptr(new ZAbstractFileEnginePrivate)
{
    d_ptr->z_ptr = this;
}

ZAbstractFileEngine::ZAbstractFileEngine(ZAbstractFileEnginePrivate &dd)
    : d_ptr(&dd)
{
    d_ptr->z_ptr = this;
}

ZAbstractFileEngine::~ZAbstractFileEngine()
{
    delete d_ptr;
}

bool ZAbstractFileEngine::open(ZIODevice::OpenMode) { return false; }
bool ZAbstractFileEngine::close() { return false; }
bool ZAbstractFileEngine::flush() { return false; }
bool ZAbstractFileEngine::syncToDisk() { return false; }
zint64 ZAbstractFileEngine::size() const { return 0; }
zint64 ZAbstractFileEngine::pos() const { return 0; }
bool ZAbstractFileEngine::seek(zint64) { return false; }
bool ZAbstractFileEngine::isSequential() const { return false; }
bool ZAbstractFileEngine::remove() { return false; }
bool ZAbstractFileEngine::copy(const ZString &) { return false; }
bool ZAbstractFileEngine::rename(const ZString &) { return false; }
bool ZAbstractFileEngine::renameOverwrite(const ZString &) { return false; }
bool ZAbstractFileEngine::link(const ZString &) { return false; }
bool ZAbstractFileEngine::mkdir(const ZString &, bool) const { return false; }
bool ZAbstractFileEngine::rmdir(const ZString &, bool) const { return false; }
bool ZAbstractFileEngine::setSize(zint64) { return false; }
bool ZAbstractFileEngine::caseSensitive() const { return false; }
bool ZAbstractFileEngine::isRelativePath() const { return false; }
ZAbstractFileEngine::FileFlags ZAbstractFileEngine::fileFlags(FileFlags) const { return FileFlags(); }
bool ZAbstractFileEngine::setPermissions(uint) { return false; }
ZString ZAbstractFileEngine::fileName(FileName) const { return ZString(); }
uint ZAbstractFileEngine::ownerId(FileOwner) const { return 0; }
ZString ZAbstractFileEngine::owner(FileOwner) const { return ZString(); }
ZDateTime ZAbstractFileEngine::fileTime(FileTime) const { return ZDateTime(); }
void ZAbstractFileEngine::setFileName(const ZString &) {}
int ZAbstractFileEngine::handle() const { return -1; }
ZAbstractFileEngine::Iterator *ZAbstractFileEngine::beginEntryList(ZDir::Filters, const ZStringList &)
{
    return nullptr;
}
ZAbstractFileEngine::Iterator *ZAbstractFileEngine::endEntryList() { return nullptr; }
zint64 ZAbstractFileEngine::read(char *, zint64) { return -1; }
zint64 ZAbstractFileEngine::write(const char *, zint64) { return -1; }

zint64 ZAbstractFileEngine::readLine(char *data, zint64 maxlen)
{
    // One read per byte: engines that can do better announce LineReadExtension.
    zint64 count = 0;
    while (count < maxlen) {
        char c;
        if (read(&c, 1) <= 0)
            return count > 0 ? count : -1;
        data[count++] = c;
        if (c == '\n')
            return count;
    }
    return count;
}

bool ZAbstractFileEngine::extension(Extension, const ExtensionOption *, ExtensionReturn *)
{
    return false;
}

bool ZAbstractFileEngine::supportsExtension(Extension) const
{
    return false;
}

bool ZAbstractFileEngine::atEnd() const
{
    return const_cast<ZAbstractFileEngine *>(this)->extension(EndQueryExtension);
}

uchar *ZAbstractFileEngine::map(zint64 offset, zint64 size, ZFileDevice::MemoryMapFlags flags)
{
    MappingOption option;
    option.offset = offset;
    option.size = size;
    option.flags = flags;
    MappingReturn result;
    if (!extension(MappingExtension, &option, &result))
        return nullptr;
    return result.address;
}

bool ZAbstractFileEngine::unmap(uchar *address)
{
    UnMappingOption option;
    option.address = address;
    return extension(UnMapExtension, &option);
}

ZFileDevice::FileError ZAbstractFileEngine::error() const
{
    return d_func()->fileError;
}

ZString ZAbstractFileEngine::errorString() const
{
    return d_func()->errorString;
}

void ZAbstractFileEngine::setError(ZFileDevice::FileError error, const ZString &errorString)
{
    Z_D(ZAbstractFileEngine);
    d->fileError = error;
    d->errorString = errorString;
}
