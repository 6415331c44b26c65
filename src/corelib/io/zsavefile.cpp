#include "corelib/io/zsavefile_p.h"

#include "corelib/io/zfileinfo.h"
#include "corelib/io/ztemporaryfile_p.h"
#include "corelib/global/zlogging.h"

ZSaveFilePrivate::ZSaveFilePrivate()
    : writeError(ZFileDevice::NoFileError), useTemporaryFile(true), directWriteFallback(false)
{
}

ZSaveFilePrivate::~ZSaveFilePrivate() = default;

void ZSaveFilePrivate::discard()
{
    fileEngine->remove();
    delete fileEngine;
    fileEngine = nullptr;
}

ZSaveFile::ZSaveFile(ZObject *parent) : ZFileDevice(*new ZSaveFilePrivate, parent) {}

ZSaveFile::ZSaveFile(const ZString &name) : ZFileDevice(*new ZSaveFilePrivate, nullptr)
{
    Z_D(ZSaveFile);
    d->fileName = name;
}

ZSaveFile::ZSaveFile(const ZString &name, ZObject *parent) : ZFileDevice(*new ZSaveFilePrivate, parent)
{
    Z_D(ZSaveFile);
    d->fileName = name;
}

ZSaveFile::~ZSaveFile()
{
    Z_D(ZSaveFile);
    ZFileDevice::close();
    if (d->fileEngine)
        d->discard();
}

ZString ZSaveFile::fileName() const
{
    Z_D(const ZSaveFile);
    return d->fileName;
}

void ZSaveFile::setFileName(const ZString &name)
{
    Z_D(ZSaveFile);
    d->fileName = name;
}

bool ZSaveFile::open(OpenMode mode)
{
    Z_D(ZSaveFile);
    if (isOpen()) {
        zWarning("ZSaveFile::open: File (%s) already open", fileName().toLocal8Bit().constData());
        return false;
    }
    unsetError();
    if ((mode & (ReadOnly | WriteOnly)) == 0) {
        zWarning("ZSaveFile::open: Open mode not specified");
        return false;
    }
    // Reading would see the temporary file, and appending needs the old content.
    if (mode & (ReadOnly | Append)) {
        zWarning("ZSaveFile::open: Unsupported open mode 0x%x", int(mode));
        return false;
    }

    ZFileInfo existingFile(d->fileName);
    if (existingFile.exists() && !existingFile.isWritable()) {
        d->recordError(WriteFailed, staticMetaObject.tr("Existing file %1 is not writable").arg(d->fileName));
        d->writeError = WriteFailed;
        return false;
    }

    d->fileEngine = new ZTemporaryFileEngine(d->fileName);
    if (!d->fileEngine->open(mode | Unbuffered)) {
        d->recordEngineError(OpenFailed);
        delete d->fileEngine;
        d->fileEngine = nullptr;
        return false;
    }

    d->useTemporaryFile = true;
    ZFileDevice::open(mode);
    if (existingFile.exists())
        setPermissions(existingFile.permissions());
    return true;
}

void ZSaveFile::close()
{
    zFatal("ZSaveFile::close called");
}

bool ZSaveFile::commit()
{
    Z_D(ZSaveFile);
    if (!d->fileEngine)
        return false;

    if (!isOpen()) {
        zWarning("ZSaveFile::commit: File (%s) is not open", fileName().toLocal8Bit().constData());
        return false;
    }

    // A failed flush or sync means the data may not be on disk: never let it replace
    // the target.
    ZFileDevice::close();
    if (error() != NoFileError && d->writeError == NoFileError)
        d->writeError = error();
    if (!d->fileEngine->syncToDisk() && d->writeError == NoFileError) {
        ZFileDevice::FileError code = d->fileEngine->error();
        if (code == UnspecifiedFailure || code == NoFileError)
            code = WriteFailed;
        d->recordError(code, d->fileEngine->errorString());
        d->writeError = code;
    }

    if (d->useTemporaryFile) {
        if (d->writeError != NoFileError) {
            d->discard();
            d->writeError = NoFileError;
            return false;
        }
        if (!d->fileEngine->renameOverwrite(d->fileName)) {
            d->recordError(d->fileEngine->error(), d->fileEngine->errorString());
            d->discard();
            return false;
        }
    }
    delete d->fileEngine;
    d->fileEngine = nullptr;
    return true;
}

void ZSaveFile::cancelWriting()
{
    Z_D(ZSaveFile);
    if (!isOpen())
        return;
    d->recordError(WriteFailed, staticMetaObject.tr("Writing canceled by application"));
    d->writeError = WriteFailed;
}

zint64 ZSaveFile::writeData(const char *data, zint64 len)
{
    Z_D(ZSaveFile);
    if (d->writeError != NoFileError)
        return -1;

    const zint64 ret = ZFileDevice::writeData(data, len);
    if (d->error != NoFileError) {
        d->writeError = d->error;
    } else if (ret != len) {
        // A short write (file size limit, full disk) lost data: commit must not publish it.
        d->recordError(WriteFailed, d->fileEngine->errorString());
        d->writeError = WriteFailed;
    }
    return ret;
}

void ZSaveFile::setDirectWriteFallback(bool enabled)
{
    Z_D(ZSaveFile);
    d->directWriteFallback = enabled;
}

bool ZSaveFile::directWriteFallback() const
{
    Z_D(const ZSaveFile);
    return d->directWriteFallback;
}
