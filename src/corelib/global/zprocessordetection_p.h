#ifndef ZPROCESSORDETECTION_P_H
#define ZPROCESSORDETECTION_P_H

#include "corelib/global/zprocessordetection.h"

class ZByteArray;

// The feature bits that a ZO_NO_CPU_FEATURE value switches off: a name counts where it
// starts the value or follows a space, so "avx2" also switches off "avx".
Z_CORE_EXPORT zuint32 zo_disabledCpuFeatures(const ZByteArray &value);

#endif // ZPROCESSORDETECTION_P_H
