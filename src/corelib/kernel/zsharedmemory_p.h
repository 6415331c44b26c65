#ifndef ZSHAREDMEMORY_P_H
#define ZSHAREDMEMORY_P_H

// Segments are POSIX shared memory objects named "/" + the native key. The object that
// created a segment removes its name when it detaches; mappings of other processes stay
// valid until they detach.

#include "corelib/kernel/zobject_p.h"
#include "corelib/kernel/zsharedmemory.h"
#include "corelib/kernel/zsystemsemaphore.h"

class ZSharedMemoryPrivate : public ZObjectPrivate
{
    Z_DECLARE_PUBLIC(ZSharedMemory)

public:
    ZSharedMemoryPrivate();

    void *memory = nullptr;
    int size = 0;
    ZString key;
    ZString nativeKey;
    ZSharedMemory::SharedMemoryError error = ZSharedMemory::NoError;
    ZString errorString;
    ZSystemSemaphore systemSemaphore;
    bool lockedByMe = false;
    int handleFd = -1;
    bool createdSegment = false;
    ZSharedMemory::AccessMode handleMode = ZSharedMemory::ReadWrite;

    bool initKey();
    bool cleanHandle();
    int handle();
    bool create(int size);
    bool attach(ZSharedMemory::AccessMode mode);
    bool detach();
    void setErrorString(const char *function, int code);
    void setError(ZSharedMemory::SharedMemoryError e, const char *text, const char *function);
};

#endif // ZSHAREDMEMORY_P_H
