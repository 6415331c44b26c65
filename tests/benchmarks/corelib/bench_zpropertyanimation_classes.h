#ifndef BENCH_ZPROPERTYANIMATION_CLASSES_H
#define BENCH_ZPROPERTYANIMATION_CLASSES_H

#include "corelib/kernel/zobject.h"

// The animated object: one int property with a plain setter.
class BenchTarget : public ZObject
{
    Z_OBJECT
    Z_PROPERTY(int value READ value WRITE setValue)

public:
    int value() const { return m_value; }
    void setValue(int v) { m_value = v; }

private:
    int m_value = 0;
};

#endif // BENCH_ZPROPERTYANIMATION_CLASSES_H
