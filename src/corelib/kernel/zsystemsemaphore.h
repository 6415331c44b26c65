#ifndef ZSYSTEMSEMAPHORE_H
#define ZSYSTEMSEMAPHORE_H

// A named semaphore shared by every process that uses the same key.

#include "corelib/global/zglobal.h"
#include "corelib/text/zstring.h"

#include <memory>

class ZSystemSemaphorePrivate;

class Z_CORE_EXPORT ZSystemSemaphore
{
public:
    enum AccessMode { Open, Create };
    enum SystemSemaphoreError { NoError, PermissionDenied, KeyError, AlreadyExists, NotFound, OutOfResources,
                                UnknownError };

    // Open attaches to an existing semaphore or makes one with initialValue; Create always
    // starts afresh with initialValue.
    explicit ZSystemSemaphore(const ZString &key, int initialValue = 0, AccessMode mode = Open);
    ~ZSystemSemaphore();

    void setKey(const ZString &key, int initialValue = 0, AccessMode mode = Open);
    ZString key() const;

    // Blocks without time-out.
    bool acquire();
    bool release(int n = 1);

    SystemSemaphoreError error() const;
    ZString errorString() const;

private:
    Z_DISABLE_COPY(ZSystemSemaphore)
    std::unique_ptr<ZSystemSemaphorePrivate> d;
};

#endif // ZSYSTEMSEMAPHORE_H
