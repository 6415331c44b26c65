#ifndef ZSAVEFILE_P_H
#define ZSAVEFILE_P_H

#include "corelib/io/zsavefile.h"
#include "corelib/io/zfiledevice_p.h"

class ZSaveFilePrivate : public ZFileDevicePrivate
{
    Z_DECLARE_PUBLIC(ZSaveFile)

public:
    ZSaveFilePrivate();
    ~ZSaveFilePrivate() override;

    // Deletes the temporary file and its engine.
    void discard();

    ZString fileName;
    // The first failure seen while writing; commit then discards the temporary file.
    ZFileDevice::FileError writeError;
    bool useTemporaryFile;
    bool directWriteFallback;
};

#endif // ZSAVEFILE_P_H
