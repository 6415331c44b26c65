#ifndef ZTEMPORARYFILE_P_H
#define ZTEMPORARYFILE_P_H

#include "corelib/io/ztemporaryfile.h"
#include "corelib/io/zfile_p.h"
#include "corelib/io/zfsfileengine_p.h"

class ZSystemError;

// Fills the buffer from the kernel's random source, so that names differ between
// processes and cannot be guessed.
Z_CORE_EXPORT void zTemporaryRandomBytes(void *buffer, size_t length);

// tempPath + "/" + application name (or "zo_temp") + suffix.
ZString zTemporaryDefaultTemplate(const ZString &suffix);

// Creates the file exclusively, trying names until one is free; the placeholder
// (start, length) is a run of 'X' in the native path. Returns the descriptor or -1.
int zCreateUniqueFile(ZByteArray &nativePath, int placeholderStart, int placeholderLength,
                      ZSystemError &error);

class ZTemporaryFilePrivate : public ZFilePrivate
{
    Z_DECLARE_PUBLIC(ZTemporaryFile)

public:
    ZTemporaryFilePrivate();
    ~ZTemporaryFilePrivate() override;

    // On the file name once a file was made, else on the template.
    ZAbstractFileEngine *ensureEngine() const override;

    bool autoRemove = true;
    ZString templateName;
};

// The native engine with a template mode: open creates a unique file, and close only
// rewinds it, so the name stays taken until remove, rename or destruction.
class Z_CORE_EXPORT ZTemporaryFileEngine : public ZFSFileEngine
{
public:
    ZTemporaryFileEngine(const ZString &file, bool fileIsTemplate = true);
    ~ZTemporaryFileEngine() override;

    bool isReallyOpen() const;
    void setEngineTemplate(const ZString &templateName);

    void setFileName(const ZString &file) override;

    bool open(ZIODevice::OpenMode flags) override;
    bool remove() override;
    bool rename(const ZString &newName) override;
    bool renameOverwrite(const ZString &newName) override;
    bool close() override;

    bool filePathIsTemplate;
    bool filePathWasTemplate;
};

#endif // ZTEMPORARYFILE_P_H
