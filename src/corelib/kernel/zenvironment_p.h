#ifndef ZENVIRONMENT_P_H
#define ZENVIRONMENT_P_H

#include "corelib/global/zglobal.h"

// The process environment as the framework reads it: a table local to the process,
// seeded at first use from the environment the process started with (every variable
// with a non-empty value). Writes go to the table and to the process environment, so
// child processes see them; reads come from the table only. The two entry points
// follow the C runtime's secure getenv/putenv conventions (error numbers 0, 2 ENOENT,
// 22 EINVAL, 34 ERANGE).

// Copies the value of name (with its NUL) into buffer when it fits. A null
// requiredSize gives 22; an absent name gives 2 (buffer, if any, gets an empty text);
// a value that does not fit stores its size with the NUL in *requiredSize and gives 34.
Z_CORE_EXPORT int zo_getenv_s(size_t *requiredSize, char *buffer, size_t bufferSize, const char *name);

// Stores value under name; an empty value removes the name. 0, or 22 for a name the
// process environment refuses (null, empty, with '='), which changes nothing.
Z_CORE_EXPORT int zo_putenv_s(const char *name, const char *value);

// The C runtime's time-zone initialisation (tzset).
Z_CORE_EXPORT void zo_tzset();

#endif // ZENVIRONMENT_P_H
