#ifndef WORKER_H
#define WORKER_H

#include "corelib/kernel/zobject.h"

// Lives in its own thread; slots called through a queued connection run there, so
// the slow count never blocks the main event loop.
class Worker : public ZObject
{
    Z_OBJECT
public:
    using ZObject::ZObject;

public Z_SLOTS:
    void countPrimes(int limit)
    {
        int primes = 0;
        for (int n = 2; n < limit; ++n) {
            bool prime = true;
            for (int d = 2; d * d <= n && prime; ++d)
                prime = n % d != 0;
            primes += prime;
        }
        counted(limit, primes);
    }

Z_SIGNALS:
    void counted(int limit, int primes);
};

#endif // WORKER_H
