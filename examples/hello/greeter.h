#ifndef GREETER_H
#define GREETER_H

// A class that describes itself through meta-object code generated at build time.

#include "corelib/kernel/zobjectdefs.h"

class Greeter
{
    Z_GADGET
public:
    Z_INVOKABLE int greet(int times) { return count += times; }
    int count = 0;
};

#endif // GREETER_H
