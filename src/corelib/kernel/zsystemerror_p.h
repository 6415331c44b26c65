#ifndef ZSYSTEMERROR_P_H
#define ZSYSTEMERROR_P_H

#include "corelib/global/zglobal.h"

class ZString;

// An error code with the layer it came from, turned into a readable text for the
// error strings of files and file engines. On this system both layers use errno codes.
class Z_CORE_EXPORT ZSystemError
{
public:
    enum ErrorScope { NoError = 0, StandardLibraryError = 1, NativeError = 2 };

    ZSystemError() = default;
    ZSystemError(int error, ErrorScope scope) : errorCode(error), errorScope(scope) {}

    int error() const { return errorCode; }
    ErrorScope scope() const { return errorScope; }
    ZString toString() const;

    static ZString stdString(int errorCode);
    static ZString nativeString(int errorCode);

private:
    int errorCode = 0;
    ErrorScope errorScope = NoError;
};

#endif // ZSYSTEMERROR_P_H
