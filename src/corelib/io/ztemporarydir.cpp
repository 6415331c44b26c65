#include "corelib/io/ztemporarydir.h"

#include "corelib/io/zdir.h"
#include "corelib/io/zfile.h"
#include "corelib/io/zfilesystemengine_p.h"
#include "corelib/io/zfilesystementry_p.h"
#include "corelib/io/zfilesystemiterator_p.h"
#include "corelib/io/ztemporaryfile_p.h"
#include "corelib/global/zlogging.h"
#include "corelib/kernel/zsystemerror_p.h"

class ZTemporaryDirPrivate
{
public:
    void create(const ZString &templateName);

    ZString pathOrError;
    bool autoRemove = true;
    bool success = false;
};

static const char dirNameChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

void ZTemporaryDirPrivate::create(const ZString &templateName)
{
    ZByteArray buffer = ZFile::encodeName(templateName);
    if (!buffer.endsWith("XXXXXX"))
        buffer += "XXXXXX";
    const int start = buffer.size() - 6;

    for (int attempt = 0; attempt < 256; ++attempt) {
        // Unpredictable names: a fixed sequence would let another process take them first.
        unsigned char random[6];
        zTemporaryRandomBytes(random, sizeof(random));
        char *placeholder = buffer.data() + start;
        for (int i = 0; i < 6; ++i)
            placeholder[i] = dirNameChars[random[i] % 62];

        const ZString candidate = ZFile::decodeName(buffer);
        ZFilePathEntry entry(candidate);
        if (!ZNativeFileSystem::makeDirectory(entry, false))
            continue;
        ZSystemError error;
        if (!ZNativeFileSystem::changePermissions(entry, ZFile::OwnerRead | ZFile::OwnerWrite | ZFile::OwnerExec,
                                                 error)) {
            continue;
        }
        success = true;
        pathOrError = candidate;
        return;
    }
}

ZTemporaryDir::ZTemporaryDir() : ZTemporaryDir(ZString()) {}

ZTemporaryDir::ZTemporaryDir(const ZString &templateName) : d_ptr(new ZTemporaryDirPrivate)
{
    d_ptr->create(templateName.isEmpty() ? zTemporaryDefaultTemplate(ZLatin1String("-XXXXXX"))
                                         : templateName);
}

ZTemporaryDir::~ZTemporaryDir()
{
    if (d_ptr->autoRemove)
        remove();
    delete d_ptr;
}

bool ZTemporaryDir::isValid() const
{
    return d_ptr->success;
}

ZString ZTemporaryDir::path() const
{
    return d_ptr->success ? d_ptr->pathOrError : ZString();
}

bool ZTemporaryDir::autoRemove() const
{
    return d_ptr->autoRemove;
}

void ZTemporaryDir::setAutoRemove(bool b)
{
    d_ptr->autoRemove = b;
}

bool ZTemporaryDir::remove()
{
    if (!d_ptr->success)
        return false;
    const bool result = ZDir(path()).removeRecursively();
    if (!result) {
        zWarning("ZTemporaryDir: Unable to remove \"%s\" most likely due to the presence of read-only files.",
                 ZDir::toNativeSeparators(path()).toLocal8Bit().constData());
    }
    return result;
}
