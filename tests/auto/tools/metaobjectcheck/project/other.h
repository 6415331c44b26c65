#pragma once
#include "base.h"

class Other : public Base
{
    Z_GADGET
};
