#ifndef BENCH_ZOBJECT_QUEUED_CLASSES_H
#define BENCH_ZOBJECT_QUEUED_CLASSES_H

#include "corelib/kernel/zobject.h"
#include "corelib/text/zstring.h"

#include <atomic>

class QueuedSender : public ZObject
{
    Z_OBJECT
public:
    void send(int v) { valueChanged(v); }
    void sendText(const ZString &s) { textChanged(s); }
Z_SIGNALS:
    void valueChanged(int v);
    void textChanged(const ZString &s);
};

// Counts deliveries where other threads can see them.
class QueuedReceiver : public ZObject
{
    Z_OBJECT
public:
    std::atomic<long long> delivered{ 0 };
    long long sum = 0;
public Z_SLOTS:
    void onValue(int v)
    {
        sum += v;
        delivered.fetch_add(1, std::memory_order_release);
    }
    void onText(const ZString &s)
    {
        sum += s.size();
        delivered.fetch_add(1, std::memory_order_release);
    }
};

#endif // BENCH_ZOBJECT_QUEUED_CLASSES_H
