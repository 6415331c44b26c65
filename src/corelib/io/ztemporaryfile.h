#ifndef ZTEMPORARYFILE_H
#define ZTEMPORARYFILE_H

#include "corelib/io/zfile.h"

class ZTemporaryFilePrivate;

// A file whose name is made up, from a template with a run of at least six 'X', when it
// is first opened. It is created exclusively and removed on destruction unless
// auto-remove is off.
class Z_CORE_EXPORT ZTemporaryFile : public ZFile
{
    Z_OBJECT
    Z_DECLARE_PRIVATE(ZTemporaryFile)

public:
    ZTemporaryFile();
    explicit ZTemporaryFile(const ZString &templateName);
    explicit ZTemporaryFile(ZObject *parent);
    ZTemporaryFile(const ZString &templateName, ZObject *parent);
    ~ZTemporaryFile() override;

    bool autoRemove() const;
    void setAutoRemove(bool b);

    // Opens for reading and writing. Closing keeps the file open underneath, so the
    // name stays taken and a later open reuses it at position 0.
    bool open() { return open(ReadOnly | WriteOnly); }

    // Empty until the file was created.
    ZString fileName() const override;
    ZString fileTemplate() const;
    // Does not rename a file that was already created.
    void setFileTemplate(const ZString &name);

    // A native copy of a file that is not on the local disk (a resource), or null.
    static ZTemporaryFile *createNativeFile(const ZString &fileName)
    { ZFile file(fileName); return createNativeFile(file); }
    static ZTemporaryFile *createNativeFile(ZFile &file);
    static ZTemporaryFile *createLocalFile(const ZString &fileName) { return createNativeFile(fileName); }
    static ZTemporaryFile *createLocalFile(ZFile &file) { return createNativeFile(file); }

protected:
    bool open(OpenMode flags) override;

private:
    friend class ZFile;
    Z_DISABLE_COPY(ZTemporaryFile)
};

#endif // ZTEMPORARYFILE_H
