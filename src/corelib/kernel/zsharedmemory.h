#ifndef ZSHAREDMEMORY_H
#define ZSHAREDMEMORY_H

// A named memory segment shared between processes, guarded by a system semaphore of the
// same key.

#include "corelib/kernel/zobject.h"

class ZSharedMemoryPrivate;

class Z_CORE_EXPORT ZSharedMemory : public ZObject
{
    Z_OBJECT
    Z_DECLARE_PRIVATE(ZSharedMemory)

public:
    enum AccessMode { ReadOnly, ReadWrite };
    enum SharedMemoryError { NoError, PermissionDenied, InvalidSize, KeyError, AlreadyExists, NotFound, LockError,
                             OutOfResources, UnknownError };

    explicit ZSharedMemory(ZObject *parent = nullptr);
    ZSharedMemory(const ZString &key, ZObject *parent = nullptr);
    ~ZSharedMemory();

    void setKey(const ZString &key);
    ZString key() const;
    // Uses the platform name as given; the key becomes null.
    void setNativeKey(const ZString &key);
    ZString nativeKey() const;

    bool create(int size, AccessMode mode = ReadWrite);
    int size() const;

    bool attach(AccessMode mode = ReadWrite);
    bool isAttached() const;
    bool detach();

    void *data();
    const void *constData() const;
    const void *data() const;

    bool lock();
    bool unlock();

    SharedMemoryError error() const;
    ZString errorString() const;

private:
    Z_DISABLE_COPY(ZSharedMemory)
};

#endif // ZSHAREDMEMORY_H
