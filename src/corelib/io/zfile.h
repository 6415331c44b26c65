#ifndef ZFILE_H
#define ZFILE_H

#include "corelib/io/zfiledevice.h"
#include "corelib/text/zbytearray.h"

#include <stdio.h>

class ZFilePrivate;

// The device on a named file, or on a descriptor or stream handed in from outside.
// Whole-file operations (remove, rename, link, copy) also exist as statics on a name.
class Z_CORE_EXPORT ZFile : public ZFileDevice
{
    Z_OBJECT
    Z_DECLARE_PRIVATE(ZFile)

public:
    ZFile();
    explicit ZFile(ZObject *parent);
    ZFile(const ZString &name);
    ZFile(const ZString &name, ZObject *parent);
    ~ZFile() override;

    ZString fileName() const override;
    // Closes an open file first; the engine is made again from the new name.
    void setFileName(const ZString &name);

    // File names are always converted through the local 8-bit encoding; the setters
    // are accepted and ignored.
    typedef ZByteArray (*EncoderFn)(const ZString &fileName);
    typedef ZString (*DecoderFn)(const ZByteArray &localfileName);
    static ZByteArray encodeName(const ZString &fileName);
    static ZString decodeName(const ZByteArray &localFileName);
    static ZString decodeName(const char *localFileName);
    static void setEncodingFunction(EncoderFn);
    static void setDecodingFunction(DecoderFn);

    bool exists() const;
    static bool exists(const ZString &fileName);

    ZString readLink() const;
    static ZString readLink(const ZString &fileName);
    ZString symLinkTarget() const { return readLink(); }
    static ZString symLinkTarget(const ZString &fileName) { return readLink(fileName); }

    bool remove();
    static bool remove(const ZString &fileName);

    bool rename(const ZString &newName);
    static bool rename(const ZString &oldName, const ZString &newName);

    bool link(const ZString &newName);
    static bool link(const ZString &oldname, const ZString &newName);

    // Never leaves a partial destination behind.
    bool copy(const ZString &newName);
    static bool copy(const ZString &fileName, const ZString &newName);

    bool open(OpenMode flags) override;
    // The device reads and writes the handle from its current position; with
    // AutoCloseHandle, closing the device closes the handle too.
    bool open(FILE *f, OpenMode ioFlags, FileHandleFlags handleFlags = DontCloseHandle);
    bool open(int fd, OpenMode ioFlags, FileHandleFlags handleFlags = DontCloseHandle);

    zint64 size() const override;

    bool resize(zint64 sz) override;
    static bool resize(const ZString &filename, zint64 sz);

    Permissions permissions() const override;
    static Permissions permissions(const ZString &filename);
    bool setPermissions(Permissions permissionSpec) override;
    static bool setPermissions(const ZString &filename, Permissions permissionSpec);

protected:
    ZFile(ZFilePrivate &dd, ZObject *parent = nullptr);

private:
    friend class ZTemporaryFile;
    Z_DISABLE_COPY(ZFile)
};

#endif // ZFILE_H
