#include "corelib/kernel/zsharedmemory.h"
#include "corelib/kernel/zsharedmemory_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zsystemsemaphore_p.h"
#include "corelib/text/zbytearray.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

ZString sharedMemoryText(const char *text)
{
    return ZCoreApplication::translate("ZSharedMemory", text);
}

ZByteArray posixName(const ZString &nativeKey)
{
    return ZByteArray("/").append(nativeKey.toUtf8());
}

// Takes the lock for the scope when the memory has a user key.
class ZSharedMemoryLocker
{
public:
    explicit ZSharedMemoryLocker(ZSharedMemory *sharedMemory) : memory(sharedMemory) {}
    ~ZSharedMemoryLocker()
    {
        if (memory)
            memory->unlock();
    }
    bool lock()
    {
        if (memory && memory->lock())
            return true;
        memory = nullptr;
        return false;
    }

private:
    ZSharedMemory *memory;
};

} // namespace

ZSharedMemoryPrivate::ZSharedMemoryPrivate() : systemSemaphore(ZString(), 0, ZSystemSemaphore::Open) {}

void ZSharedMemoryPrivate::setError(ZSharedMemory::SharedMemoryError e, const char *text, const char *function)
{
    error = e;
    errorString = sharedMemoryText(text).arg(ZString::fromLatin1(function));
}

void ZSharedMemoryPrivate::setErrorString(const char *function, int code)
{
    switch (code) {
    case 0:
        return;
    case EEXIST:
        setError(ZSharedMemory::AlreadyExists, "%1: already exists", function);
        break;
    case ENOENT:
        setError(ZSharedMemory::NotFound, "%1: doesn't exist", function);
        break;
    case EINVAL:
    case EFBIG:
        setError(ZSharedMemory::InvalidSize, "%1: invalid size", function);
        break;
    case ENOMEM:
    case ENOSPC:
    case EMFILE:
    case ENFILE:
        setError(ZSharedMemory::OutOfResources, "%1: out of resources", function);
        break;
    case EACCES:
    case EPERM:
        setError(ZSharedMemory::PermissionDenied, "%1: permission denied", function);
        break;
    default:
        error = ZSharedMemory::UnknownError;
        errorString = sharedMemoryText("%1: unknown error %2").arg(ZString::fromLatin1(function)).arg(code);
        break;
    }
}

bool ZSharedMemoryPrivate::cleanHandle()
{
    if (handleFd != -1) {
        if (::close(handleFd) != 0) {
            handleFd = -1;
            setErrorString("ZSharedMemory::cleanHandle", errno);
            return false;
        }
        handleFd = -1;
    }
    return true;
}

bool ZSharedMemoryPrivate::initKey()
{
    if (!cleanHandle())
        return false;
    systemSemaphore.setKey(ZString(), 1);
    systemSemaphore.setKey(key, 1);
    if (systemSemaphore.error() != ZSystemSemaphore::NoError) {
        errorString = sharedMemoryText("%1: unable to set key on lock")
                          .arg(ZString::fromLatin1("ZSharedMemoryPrivate::initKey"));
        switch (systemSemaphore.error()) {
        case ZSystemSemaphore::PermissionDenied: error = ZSharedMemory::PermissionDenied; break;
        case ZSystemSemaphore::KeyError: error = ZSharedMemory::KeyError; break;
        case ZSystemSemaphore::AlreadyExists: error = ZSharedMemory::AlreadyExists; break;
        case ZSystemSemaphore::NotFound: error = ZSharedMemory::NotFound; break;
        case ZSystemSemaphore::OutOfResources: error = ZSharedMemory::OutOfResources; break;
        default: error = ZSharedMemory::UnknownError; break;
        }
        return false;
    }
    errorString.clear();
    error = ZSharedMemory::NoError;
    return true;
}

int ZSharedMemoryPrivate::handle()
{
    if (handleFd != -1)
        return handleFd;
    if (nativeKey.isEmpty()) {
        setError(ZSharedMemory::KeyError, "%1: unable to make key", "ZSharedMemory::handle");
        return -1;
    }
    const int flags = handleMode == ZSharedMemory::ReadOnly ? O_RDONLY : O_RDWR;
    const int fd = shm_open(posixName(nativeKey).constData(), flags | O_CLOEXEC, 0600);
    if (fd == -1) {
        setErrorString("ZSharedMemory::handle", errno);
        return -1;
    }
    handleFd = fd;
    return handleFd;
}

bool ZSharedMemoryPrivate::create(int requestedSize)
{
    if (nativeKey.isEmpty()) {
        setError(ZSharedMemory::KeyError, "%1: key error", "ZSharedMemory::create");
        return false;
    }
    const ZByteArray name = posixName(nativeKey);
    const int fd = shm_open(name.constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
    if (fd == -1) {
        setErrorString("ZSharedMemory::create", errno);
        return false;
    }
    if (ftruncate(fd, off_t(requestedSize)) != 0) {
        const int code = errno;
        ::close(fd);
        shm_unlink(name.constData());
        setErrorString("ZSharedMemory::create", code);
        return false;
    }
    handleFd = fd;
    createdSegment = true;
    return true;
}

bool ZSharedMemoryPrivate::attach(ZSharedMemory::AccessMode mode)
{
    const int fd = handle();
    if (fd == -1)
        return false;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        setErrorString("ZSharedMemory::attach", errno);
        cleanHandle();
        return false;
    }
    if (st.st_size <= 0 || st.st_size > INT_MAX) {
        setError(ZSharedMemory::InvalidSize, "%1: invalid size", "ZSharedMemory::attach");
        cleanHandle();
        return false;
    }
    const int prot = mode == ZSharedMemory::ReadOnly ? PROT_READ : PROT_READ | PROT_WRITE;
    void *mapped = mmap(nullptr, size_t(st.st_size), prot, MAP_SHARED, fd, 0);
    if (mapped == MAP_FAILED) {
        memory = nullptr;
        setErrorString("ZSharedMemory::attach", errno);
        cleanHandle();
        return false;
    }
    memory = mapped;
    size = int(st.st_size);
    // The mapping keeps the segment; the descriptor is not needed any more.
    cleanHandle();
    return true;
}

bool ZSharedMemoryPrivate::detach()
{
    if (munmap(memory, size_t(size)) != 0) {
        setErrorString("ZSharedMemory::detach", errno);
        return false;
    }
    memory = nullptr;
    size = 0;
    if (createdSegment) {
        shm_unlink(posixName(nativeKey).constData());
        createdSegment = false;
    }
    return cleanHandle();
}

ZSharedMemory::ZSharedMemory(ZObject *parent) : ZObject(*new ZSharedMemoryPrivate, parent) {}

ZSharedMemory::ZSharedMemory(const ZString &key, ZObject *parent) : ZObject(*new ZSharedMemoryPrivate, parent)
{
    setKey(key);
}

ZSharedMemory::~ZSharedMemory()
{
    setKey(ZString());
}

void ZSharedMemory::setKey(const ZString &key)
{
    Z_D(ZSharedMemory);
    const ZString newNativeKey = zt_makePlatformSafeKey(key, "zipc_sharedmemory_");
    if (key == d->key && newNativeKey == d->nativeKey)
        return;
    if (isAttached())
        detach();
    d->cleanHandle();
    d->key = key;
    d->nativeKey = newNativeKey;
}

void ZSharedMemory::setNativeKey(const ZString &key)
{
    Z_D(ZSharedMemory);
    if (key == d->nativeKey && d->key.isNull())
        return;
    if (isAttached())
        detach();
    d->cleanHandle();
    d->key = ZString();
    d->nativeKey = key;
}

ZString ZSharedMemory::key() const
{
    return d_func()->key;
}

ZString ZSharedMemory::nativeKey() const
{
    return d_func()->nativeKey;
}

bool ZSharedMemory::create(int size, AccessMode mode)
{
    Z_D(ZSharedMemory);
    if (!d->initKey())
        return false;

    ZSharedMemoryLocker lock(this);
    if (!d->key.isNull() && !lock.lock()) {
        d->setError(LockError, "%1: unable to lock", "ZSharedMemory::create");
        return false;
    }
    if (size <= 0) {
        d->setError(InvalidSize, "%1: create size is less then 0", "ZSharedMemory::create");
        return false;
    }
    if (!d->create(size))
        return false;
    d->handleMode = mode;
    return d->attach(mode);
}

int ZSharedMemory::size() const
{
    return d_func()->size;
}

bool ZSharedMemory::attach(AccessMode mode)
{
    Z_D(ZSharedMemory);
    if (isAttached() || !d->initKey())
        return false;

    ZSharedMemoryLocker lock(this);
    if (!d->key.isNull() && !lock.lock()) {
        d->setError(LockError, "%1: unable to lock", "ZSharedMemory::attach");
        return false;
    }
    d->handleMode = mode;
    if (isAttached() || d->handle() == -1)
        return false;
    return d->attach(mode);
}

bool ZSharedMemory::isAttached() const
{
    return d_func()->memory != nullptr;
}

bool ZSharedMemory::detach()
{
    Z_D(ZSharedMemory);
    if (!isAttached())
        return false;

    ZSharedMemoryLocker lock(this);
    if (!d->key.isNull() && !lock.lock()) {
        d->setError(LockError, "%1: unable to lock", "ZSharedMemory::detach");
        return false;
    }
    return d->detach();
}

void *ZSharedMemory::data()
{
    return d_func()->memory;
}

const void *ZSharedMemory::constData() const
{
    return d_func()->memory;
}

const void *ZSharedMemory::data() const
{
    return d_func()->memory;
}

bool ZSharedMemory::lock()
{
    Z_D(ZSharedMemory);
    if (d->lockedByMe) {
        zWarning("ZSharedMemory::lock: already locked");
        return true;
    }
    if (d->systemSemaphore.acquire()) {
        d->lockedByMe = true;
        return true;
    }
    d->setError(LockError, "%1: unable to lock", "ZSharedMemory::lock");
    return false;
}

bool ZSharedMemory::unlock()
{
    Z_D(ZSharedMemory);
    if (!d->lockedByMe)
        return false;
    d->lockedByMe = false;
    if (d->systemSemaphore.release())
        return true;
    d->setError(LockError, "%1: unable to unlock", "ZSharedMemory::unlock");
    return false;
}

ZSharedMemory::SharedMemoryError ZSharedMemory::error() const
{
    return d_func()->error;
}

ZString ZSharedMemory::errorString() const
{
    return d_func()->errorString;
}
