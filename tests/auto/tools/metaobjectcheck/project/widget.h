#pragma once
#include "base.h"

namespace Widgets {
Z_NAMESPACE
}
