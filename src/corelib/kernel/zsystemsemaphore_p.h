#ifndef ZSYSTEMSEMAPHORE_P_H
#define ZSYSTEMSEMAPHORE_P_H

#include "corelib/kernel/zsystemsemaphore.h"

#include <semaphore.h>

// prefix + the key's ASCII letters + the hexadecimal SHA-1 of its UTF-8 form; null for an
// empty key. Shared by semaphores and shared memory.
Z_CORE_EXPORT ZString zt_makePlatformSafeKey(const ZString &key, const char *prefix);

class ZSystemSemaphorePrivate
{
public:
    // Opens or creates the named semaphore on first use; null without a key or on failure.
    sem_t *handle(ZSystemSemaphore::AccessMode mode = ZSystemSemaphore::Open);
    void cleanHandle();
    bool modifySemaphore(int count);
    // Records errno under the operation's name; 0 changes nothing.
    void setErrorString(const char *function, int code);

    ZString key;
    ZString fileName;
    int initialValue = 0;
    sem_t *semaphore = nullptr;
    // Set for Create: the name is removed when this object lets the semaphore go.
    bool createdSemaphore = false;
    ZString errorString;
    ZSystemSemaphore::SystemSemaphoreError error = ZSystemSemaphore::NoError;
};

#endif // ZSYSTEMSEMAPHORE_P_H
