#ifndef ZENVIRONMENT_P_H
#define ZENVIRONMENT_P_H

#include "corelib/global/zglobal.h"

// The process environment of this platform: a table local to the process, empty at
// start, that only the application fills. The two entry points follow the C runtime's
// secure getenv/putenv conventions (error numbers 0, 2 ENOENT, 22 EINVAL, 34 ERANGE).

// Copies the value of name (with its NUL) into buffer when it fits. A null
// requiredSize gives 22; an absent name gives 2 (buffer, if any, gets an empty text);
// a value that does not fit stores its size with the NUL in *requiredSize and gives 34.
Z_CORE_EXPORT int zo_getenv_s(size_t *requiredSize, char *buffer, size_t bufferSize, const char *name);

// Stores value under name; an empty value removes the name. Always 0.
Z_CORE_EXPORT int zo_putenv_s(const char *name, const char *value);

// Stands in for the C runtime's time-zone initialisation, which this platform lacks.
Z_CORE_EXPORT void zo_tzset();

#endif // ZENVIRONMENT_P_H
