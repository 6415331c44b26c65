#ifndef ZTEMPORARYDIR_H
#define ZTEMPORARYDIR_H

#include "corelib/text/zstring.h"

class ZTemporaryDirPrivate;

// Creates a uniquely named directory, readable only by its owner, and removes it with
// its contents on destruction unless auto-remove is off.
class Z_CORE_EXPORT ZTemporaryDir
{
public:
    ZTemporaryDir();
    // A template not ending in "XXXXXX" gets them appended; empty means the default.
    explicit ZTemporaryDir(const ZString &templateName);
    ~ZTemporaryDir();

    bool isValid() const;

    bool autoRemove() const;
    void setAutoRemove(bool b);
    bool remove();

    // Empty when creation failed.
    ZString path() const;

private:
    Z_DISABLE_COPY(ZTemporaryDir)
    ZTemporaryDirPrivate *d_ptr;
};

#endif // ZTEMPORARYDIR_H
