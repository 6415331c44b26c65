#ifndef ZFILE_P_H
#define ZFILE_P_H

#include "corelib/io/zfile.h"
#include "corelib/io/zfiledevice_p.h"

class Z_CORE_EXPORT ZFilePrivate : public ZFileDevicePrivate
{
    Z_DECLARE_PUBLIC(ZFile)

public:
    ZFilePrivate();
    ~ZFilePrivate() override;

    // The engine the name resolves to, made on first use and kept until the name changes.
    ZAbstractFileEngine *ensureEngine() const override;

    // Replaces the engine by a nameless native one opened on the handle.
    bool openOnHandle(int fd, ZIODevice::OpenMode mode, ZFileDevice::FileHandleFlags flags);
    bool openOnHandle(FILE *fh, ZIODevice::OpenMode mode, ZFileDevice::FileHandleFlags flags);

    ZString fileName;
};

#endif // ZFILE_P_H
