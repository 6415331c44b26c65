#include "helpset.h"

#include "help/zhelpdbreader_p.h"
