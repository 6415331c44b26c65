#ifndef ZFILEDEVICE_H
#define ZFILEDEVICE_H

#include "corelib/io/ziodevice.h"
#include "corelib/text/zstring.h"

class ZFileDevicePrivate;

// A device that reads and writes through a file engine. It buffers writes itself,
// keeps a file error code next to the device's error string, and never opens
// anything: subclasses (ZFile, ZSaveFile) do.
class Z_CORE_EXPORT ZFileDevice : public ZIODevice
{
    Z_OBJECT
    Z_DECLARE_PRIVATE(ZFileDevice)

public:
    // The file engines report the same codes.
    enum FileError {
        NoFileError = 0,
        ReadFailed = 1,
        WriteFailed = 2,
        ResourceFailed = 4,
        OpenFailed = 5,
        UnspecifiedFailure = 8,
        RemoveFailed = 9,
        RenameFailed = 10,
        PositionFailed = 11,
        ResizeFailed = 12,
        PermissionsFailed = 13,
        CopyFailed = 14
    };

    // The same numbers as the engines' permission flags, so sets pass between them as is.
    enum Permission {
        OwnerRead = 0x4000,
        OwnerWrite = 0x2000,
        OwnerExec = 0x1000,
        UserRead = 0x0400,
        UserWrite = 0x0200,
        UserExec = 0x0100,
        GroupRead = 0x0040,
        GroupWrite = 0x0020,
        GroupExec = 0x0010,
        OtherRead = 0x0004,
        OtherWrite = 0x0002,
        OtherExec = 0x0001
    };
    Z_DECLARE_FLAGS(Permissions, Permission)

    // Whether closing the device also closes a handle it was opened on.
    enum FileHandleFlag {
        DontCloseHandle = 0,
        AutoCloseHandle = 0x0001
    };
    Z_DECLARE_FLAGS(FileHandleFlags, FileHandleFlag)

    enum MemoryMapFlags {
        NoOptions = 0
    };

    ~ZFileDevice() override;

    FileError error() const;
    void unsetError();

    void close() override;

    bool isSequential() const override;

    // -1 when not open or without engine.
    int handle() const;
    virtual ZString fileName() const;

    zint64 size() const override;
    bool seek(zint64 offset) override;
    bool atEnd() const override;
    // Writes the buffered bytes through the engine. A success does not clear an
    // earlier error.
    bool flush();

    virtual bool resize(zint64 sz);
    virtual Permissions permissions() const;
    virtual bool setPermissions(Permissions permissionSpec);

    uchar *map(zint64 offset, zint64 size, MemoryMapFlags flags = NoOptions);
    bool unmap(uchar *address);

protected:
    ZFileDevice();
    explicit ZFileDevice(ZObject *parent);
    ZFileDevice(ZFileDevicePrivate &dd, ZObject *parent = nullptr);

    zint64 readData(char *data, zint64 maxlen) override;
    zint64 writeData(const char *data, zint64 len) override;
    zint64 readLineData(char *data, zint64 maxlen) override;

private:
    Z_DISABLE_COPY(ZFileDevice)
};

Z_DECLARE_OPERATORS_FOR_FLAGS(ZFileDevice::Permissions)
Z_DECLARE_OPERATORS_FOR_FLAGS(ZFileDevice::FileHandleFlags)

#endif // ZFILEDEVICE_H
