#ifndef BENCH_ZHOSTINFO_RECEIVER_H
#define BENCH_ZHOSTINFO_RECEIVER_H

#include "corelib/kernel/zobject.h"
#include "network/kernel/zhostinfo.h"

// Counts the answers delivered to it.
class BenchHostInfoReceiver : public ZObject
{
    Z_OBJECT
public:
    int answers = 0;
    int addresses = 0;

public Z_SLOTS:
    void resultsReady(const ZHostInfo &info)
    {
        ++answers;
        addresses += info.addresses().size();
    }
};

#endif
