#include "corelib/io/zfile_p.h"

#include "corelib/io/zabstractfileengine.h"
#include "corelib/io/zfileinfo.h"
#include "corelib/io/zfilesystemengine_p.h"
#include "corelib/io/zfilesystementry_p.h"
#include "corelib/io/zfsfileengine_p.h"
#include "corelib/global/zlogging.h"

#include <errno.h>
#include <stdio.h>
#include <unistd.h>

// ---------------------------------------------------------------------------------------
// ZFilePrivate

ZFilePrivate::ZFilePrivate() = default;

ZFilePrivate::~ZFilePrivate() = default;

ZAbstractFileEngine *ZFilePrivate::ensureEngine() const
{
    if (!fileEngine)
        fileEngine = ZAbstractFileEngine::create(fileName);
    return fileEngine;
}

bool ZFilePrivate::openOnHandle(int fd, ZIODevice::OpenMode mode, ZFileDevice::FileHandleFlags flags)
{
    delete fileEngine;
    ZFSFileEngine *engine = new ZFSFileEngine;
    fileEngine = engine;
    return engine->open(mode, fd, flags);
}

bool ZFilePrivate::openOnHandle(FILE *fh, ZIODevice::OpenMode mode, ZFileDevice::FileHandleFlags flags)
{
    delete fileEngine;
    ZFSFileEngine *engine = new ZFSFileEngine;
    fileEngine = engine;
    return engine->open(mode, fh, flags);
}

// ---------------------------------------------------------------------------------------
// ZFile

ZFile::ZFile() : ZFileDevice(*new ZFilePrivate, nullptr) {}

ZFile::ZFile(ZObject *parent) : ZFileDevice(*new ZFilePrivate, parent) {}

ZFile::ZFile(const ZString &name) : ZFileDevice(*new ZFilePrivate, nullptr)
{
    Z_D(ZFile);
    d->fileName = name;
}

ZFile::ZFile(const ZString &name, ZObject *parent) : ZFileDevice(*new ZFilePrivate, parent)
{
    Z_D(ZFile);
    d->fileName = name;
}

ZFile::ZFile(ZFilePrivate &dd, ZObject *parent) : ZFileDevice(dd, parent) {}

ZFile::~ZFile() = default;

ZString ZFile::fileName() const
{
    Z_D(const ZFile);
    return d->ensureEngine()->fileName(ZAbstractFileEngine::PlainName);
}

void ZFile::setFileName(const ZString &name)
{
    Z_D(ZFile);
    if (isOpen()) {
        zWarning("ZFile::setFileName: File (%s) is already opened", fileName().toLocal8Bit().constData());
        close();
    }
    delete d->fileEngine;
    d->fileEngine = nullptr;
    d->fileName = name;
}

ZByteArray ZFile::encodeName(const ZString &fileName)
{
    return fileName.toLocal8Bit();
}

ZString ZFile::decodeName(const ZByteArray &localFileName)
{
    return ZString::fromLocal8Bit(localFileName);
}

ZString ZFile::decodeName(const char *localFileName)
{
    return decodeName(ZByteArray(localFileName));
}

void ZFile::setEncodingFunction(EncoderFn)
{
}

void ZFile::setDecodingFunction(DecoderFn)
{
}

bool ZFile::exists() const
{
    Z_D(const ZFile);
    return (d->ensureEngine()->fileFlags(ZAbstractFileEngine::StateBits) & ZAbstractFileEngine::DoesExist) != 0;
}

bool ZFile::exists(const ZString &fileName)
{
    return ZFileInfo::exists(fileName);
}

ZString ZFile::readLink() const
{
    Z_D(const ZFile);
    return d->ensureEngine()->fileName(ZAbstractFileEngine::LinkTargetName);
}

ZString ZFile::readLink(const ZString &fileName)
{
    return ZFileInfo(fileName).readLink();
}

bool ZFile::remove()
{
    Z_D(ZFile);
    if (d->fileName.isEmpty()) {
        zWarning("ZFile::remove: Empty or null file name");
        return false;
    }
    unsetError();
    close();
    if (error() == NoFileError) {
        if (d->ensureEngine()->remove()) {
            unsetError();
            return true;
        }
        d->recordError(RemoveFailed, d->fileEngine->errorString());
    }
    return false;
}

bool ZFile::remove(const ZString &fileName)
{
    return ZFile(fileName).remove();
}

// Copies this file's bytes into a new file when the engine cannot rename (another
// file system). The source is removed only after the copy was flushed and closed
// without error, so a failed write never loses the data.
static bool renameByCopy(ZFile *self, ZFilePrivate *d, const ZString &newName)
{
    ZFile out(newName);
    if (self->open(ZIODevice::ReadOnly)) {
        if (out.open(ZIODevice::WriteOnly | ZIODevice::Truncate)) {
            // Recorded only after this file is closed, since a clean close clears errors.
            ZString failure;
            bool error = false;
            char block[4096];
            zint64 bytes;
            while ((bytes = self->read(block, sizeof(block))) > 0) {
                if (bytes != out.write(block, bytes)) {
                    failure = out.errorString();
                    error = true;
                    break;
                }
            }
            if (bytes == -1) {
                failure = self->errorString();
                error = true;
            }
            if (!error) {
                out.close();
                if (out.error() != ZFile::NoFileError) {
                    failure = out.errorString();
                    error = true;
                }
            }
            if (!error && !self->remove()) {
                failure = ZFile::staticMetaObject.tr("Cannot remove source file");
                error = true;
            }
            if (error) {
                out.remove();
            } else {
                d->fileEngine->setFileName(newName);
                self->setFileName(newName);
            }
            self->close();
            if (error)
                d->recordError(ZFile::RenameFailed, failure);
            else
                self->unsetError();
            return !error;
        }
        self->close();
    }
    d->recordError(ZFile::RenameFailed, out.errorString());
    return false;
}

bool ZFile::rename(const ZString &newName)
{
    Z_D(ZFile);
    if (d->fileName.isEmpty()) {
        zWarning("ZFile::rename: Empty or null file name");
        return false;
    }
    if (d->fileName == newName) {
        d->recordError(RenameFailed, staticMetaObject.tr("Destination file is the same file."));
        return false;
    }
    if (!exists()) {
        d->recordError(RenameFailed, staticMetaObject.tr("Source file does not exist."));
        return false;
    }
    // Only a case-only rename of one file may go on onto an existing name.
    if (ZFile::exists(newName)) {
        const bool sameFile =
            d->fileName.compare(newName, Zo::CaseInsensitive) == 0
            && ZNativeFileSystem::fileIdentity(ZFilePathEntry(d->fileName))
                   == ZNativeFileSystem::fileIdentity(ZFilePathEntry(newName))
            && !ZNativeFileSystem::fileIdentity(ZFilePathEntry(newName)).isEmpty();
        if (!sameFile) {
            d->recordError(RenameFailed, staticMetaObject.tr("Destination file exists"));
            return false;
        }
    }
    unsetError();
    close();
    if (error() != NoFileError)
        return false;

    if (d->fileEngine->rename(newName)) {
        unsetError();
        d->fileEngine->setFileName(newName);
        d->fileName = newName;
        return true;
    }

    if (isSequential()) {
        d->recordError(RenameFailed, staticMetaObject.tr("Will not rename sequential file using block copy"));
        return false;
    }
    return renameByCopy(this, d, newName);
}

bool ZFile::rename(const ZString &oldName, const ZString &newName)
{
    return ZFile(oldName).rename(newName);
}

bool ZFile::link(const ZString &linkName)
{
    Z_D(ZFile);
    if (d->fileName.isEmpty()) {
        zWarning("ZFile::link: Empty or null file name");
        return false;
    }
    ZFileInfo fi(linkName);
    if (d->ensureEngine()->link(fi.absoluteFilePath())) {
        unsetError();
        return true;
    }
    d->recordError(RenameFailed, d->fileEngine->errorString());
    return false;
}

bool ZFile::link(const ZString &fileName, const ZString &linkName)
{
    return ZFile(fileName).link(linkName);
}

bool ZFile::open(OpenMode mode)
{
    Z_D(ZFile);
    if (isOpen()) {
        zWarning("ZFile::open: File (%s) already open", fileName().toLocal8Bit().constData());
        return false;
    }
    if (mode & Append)
        mode |= WriteOnly;
    unsetError();
    if ((mode & (ReadOnly | WriteOnly)) == 0) {
        zWarning("ZIODevice::open: File access not specified");
        return false;
    }

    // The device buffers; the engine must not.
    if (d->ensureEngine()->open(mode | Unbuffered)) {
        ZIODevice::open(mode);
        if (mode & Append)
            seek(size());
        return true;
    }
    d->recordEngineError(OpenFailed);
    return false;
}

template <typename Handle>
static bool openHandle(ZFile *self, ZFilePrivate *d, Handle h, ZIODevice::OpenMode mode,
                       ZFileDevice::FileHandleFlags handleFlags, bool alreadyOpen)
{
    if (alreadyOpen) {
        zWarning("ZFile::open: File (%s) already open", self->fileName().toLocal8Bit().constData());
        return false;
    }
    if (mode & ZIODevice::Append)
        mode |= ZIODevice::WriteOnly;
    self->unsetError();
    if ((mode & (ZIODevice::ReadOnly | ZIODevice::WriteOnly)) == 0) {
        zWarning("ZFile::open: File access not specified");
        return false;
    }
    return d->openOnHandle(h, mode, handleFlags);
}

static zint64 handlePosition(FILE *fh)
{
    return zint64(::ftello(fh));
}

static zint64 handlePosition(int fd)
{
    return zint64(::lseek(fd, 0, SEEK_CUR));
}

bool ZFile::open(FILE *fh, OpenMode mode, FileHandleFlags handleFlags)
{
    Z_D(ZFile);
    if (!openHandle(this, d, fh, mode, handleFlags, isOpen()))
        return false;
    if (mode & Append)
        mode |= WriteOnly;
    ZIODevice::open(mode);
    if (!(mode & Append) && !isSequential()) {
        const zint64 pos = handlePosition(fh);
        if (pos != -1)
            ZIODevice::seek(pos); // the handle already stands there
    }
    return true;
}

bool ZFile::open(int fd, OpenMode mode, FileHandleFlags handleFlags)
{
    Z_D(ZFile);
    if (!openHandle(this, d, fd, mode, handleFlags, isOpen()))
        return false;
    if (mode & Append)
        mode |= WriteOnly;
    ZIODevice::open(mode);
    if (!(mode & Append) && !isSequential()) {
        const zint64 pos = handlePosition(fd);
        if (pos != -1)
            ZIODevice::seek(pos);
    }
    return true;
}

zint64 ZFile::size() const
{
    return ZFileDevice::size();
}

bool ZFile::resize(zint64 sz)
{
    return ZFileDevice::resize(sz);
}

bool ZFile::resize(const ZString &fileName, zint64 sz)
{
    return ZFile(fileName).resize(sz);
}

ZFile::Permissions ZFile::permissions() const
{
    return ZFileDevice::permissions();
}

ZFile::Permissions ZFile::permissions(const ZString &fileName)
{
    return ZFile(fileName).permissions();
}

bool ZFile::setPermissions(Permissions permissions)
{
    return ZFileDevice::setPermissions(permissions);
}

bool ZFile::setPermissions(const ZString &fileName, Permissions permissions)
{
    return ZFile(fileName).setPermissions(permissions);
}
