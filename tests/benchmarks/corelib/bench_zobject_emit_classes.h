#ifndef BENCH_ZOBJECT_EMIT_CLASSES_H
#define BENCH_ZOBJECT_EMIT_CLASSES_H

// A sender with one int signal and a receiver whose slot does as little as the plain
// callbacks it is measured against, so the figures show the cost of delivery only.

#include "corelib/kernel/zobject.h"

class EmitSender : public ZObject
{
    Z_OBJECT
public:
    void send(int v) { valueChanged(v); }

Z_SIGNALS:
    void valueChanged(int value);
};

class EmitReceiver : public ZObject
{
    Z_OBJECT
public:
    long long sum = 0;

public Z_SLOTS:
    void onValue(int v) { sum += v; }
};

#endif // BENCH_ZOBJECT_EMIT_CLASSES_H
