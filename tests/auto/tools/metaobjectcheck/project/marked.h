#pragma once
#include "base.h"

class Marked : public Base
{
    Z_OBJECT
public:
    Marked();
};
