#ifndef ZSEMAPHORE_H
#define ZSEMAPHORE_H

#include "corelib/global/zglobal.h"

class ZSemaphorePrivate;

// Counting semaphore. Not fair: every release wakes all sleepers and each
// re-tests its own amount, so a large request may wait while smaller ones pass.
class Z_CORE_EXPORT ZSemaphore
{
public:
    explicit ZSemaphore(int n = 0);
    ~ZSemaphore();

    void acquire(int n = 1);
    bool tryAcquire(int n = 1);
    // timeout in milliseconds; negative waits without limit. A failed try
    // leaves the count unchanged.
    bool tryAcquire(int n, int timeout);
    void release(int n = 1);
    int available() const;

private:
    Z_DISABLE_COPY(ZSemaphore)
    ZSemaphorePrivate *d;
};

#endif // ZSEMAPHORE_H
