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
    // Failures return false (or an empty/zero value) and leave error() and errorString()
    // set; an empty file name fails with a warning instead. Like every object, a ZFile is
    // used from one thread at a time; the statics work on a temporary ZFile.
    ZFile();
    explicit ZFile(ZObject *parent);
    ZFile(const ZString &name);
    ZFile(const ZString &name, ZObject *parent);
    ~ZFile() override;

    // As given, not made absolute; empty for a device opened on a handle.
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

    // A dangling symbolic link does not exist.
    bool exists() const;
    static bool exists(const ZString &fileName);

    // Absolute path of a symbolic link's target, dangling or not; empty for anything else.
    ZString readLink() const;
    static ZString readLink(const ZString &fileName);
    ZString symLinkTarget() const { return readLink(); }
    static ZString symLinkTarget(const ZString &fileName) { return readLink(fileName); }

    // Closes the file first.
    bool remove();
    static bool remove(const ZString &fileName);

    // Closes the file first and refuses an existing destination (except a case-only rename
    // of the same file). Across file systems it copies, then removes the source only after
    // the copy was written in full. On success the object takes the new name.
    bool rename(const ZString &newName);
    static bool rename(const ZString &oldName, const ZString &newName);

    // Makes newName a symbolic link holding this file's name as given (a relative name is
    // read from the link's folder); the file need not exist, newName must not. A failure is
    // recorded as RenameFailed.
    bool link(const ZString &newName);
    static bool link(const ZString &oldname, const ZString &newName);

    // Refuses an existing destination and closes the file first. Writes a temporary file
    // beside the destination and renames it, so it never leaves a partial destination
    // behind; the copy gets this file's permissions.
    bool copy(const ZString &newName);
    static bool copy(const ZString &fileName, const ZString &newName);

    // Append implies WriteOnly and starts at the end. False, with a warning, when already
    // open or without ReadOnly/WriteOnly.
    bool open(OpenMode flags) override;
    // The device reads and writes the handle from its current position; with
    // AutoCloseHandle, closing the device closes the handle too.
    bool open(FILE *f, OpenMode ioFlags, FileHandleFlags handleFlags = DontCloseHandle);
    bool open(int fd, OpenMode ioFlags, FileHandleFlags handleFlags = DontCloseHandle);

    // In bytes, including data still buffered for writing; 0 when it cannot be read.
    zint64 size() const override;

    // Truncates or extends with zeros; an open file's position is pulled back to sz.
    bool resize(zint64 sz) override;
    static bool resize(const ZString &filename, zint64 sz);

    // Empty set for a file that does not exist.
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
