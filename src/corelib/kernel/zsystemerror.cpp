#include "corelib/kernel/zsystemerror_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/text/zstring.h"

#include "platform/systemerror.h"

#include <string>

ZString ZSystemError::stdString(int errorCode)
{
    // zo_error_string reads errno for -1; here -1 is just a code without a text.
    return errorCode == -1 ? ZString() : zo_error_string(errorCode);
}

ZString ZSystemError::nativeString(int errorCode)
{
    const std::string text = zp::systemErrorText(errorCode);
    ZString message = ZString::fromUtf8(text.data(), int(text.size()));
    if (message.isEmpty() && errorCode == 126)
        message = ZString::fromLatin1("The specified module could not be found.");
    return message;
}

ZString ZSystemError::toString() const
{
    switch (errorScope) {
    case NoError:
        return ZString::fromLatin1("No error");
    case StandardLibraryError:
        return stdString(errorCode);
    case NativeError:
        return nativeString(errorCode);
    }
    zWarning("invalid error scope");
    return ZString::fromLatin1("No error");
}
