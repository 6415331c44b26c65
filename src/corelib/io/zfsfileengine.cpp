#include "corelib/io/zfsfileengine_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/io/zfilesystemengine_p.h"
#include "corelib/io/zfilesystemiterator_p.h"
#include "corelib/kernel/zsystemerror_p.h"
#include "corelib/time/zdatetime.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// Modes of the engine:
// 1. Handle mode: opened by name; nativeHandle is a descriptor of its own, read and
//    written in blocks of at most 32 MiB.
// 2. Stream or descriptor mode: a FILE* or descriptor given by the caller, closed on
//    close only with ZFileDevice::AutoCloseHandle.
// The last I/O command decides whether a stream must be flushed before switching
// between reading and writing; a failed flush is remembered and not retried.

static const zint64 MaxBlockSize = 32 * 1024 * 1024;

static ZString errorText(int errorCode)
{
    return ZSystemError::stdString(errorCode);
}

ZFSFileEnginePrivate::ZFSFileEnginePrivate()
{
    init();
}

void ZFSFileEnginePrivate::init()
{
    is_sequential = 0;
    tried_stat = 0;
    openMode = ZIODevice::NotOpen;
    fd = -1;
    fh = nullptr;
    lastIOCommand = IOFlushCommand;
    lastFlushFailed = false;
    closeFileHandle = false;
    nativeHandle = -1;
}

ZFSFileEngine::ZFSFileEngine()
    : ZAbstractFileEngine(*new ZFSFileEnginePrivate)
{
}

ZFSFileEngine::ZFSFileEngine(const ZString &file)
    : ZAbstractFileEngine(*new ZFSFileEnginePrivate)
{
    d_func()->fileEntry = ZFilePathEntry(file);
}

ZFSFileEngine::ZFSFileEngine(ZFSFileEnginePrivate &dd)
    : ZAbstractFileEngine(dd)
{
}

ZFSFileEngine::~ZFSFileEngine()
{
    Z_D(ZFSFileEngine);
    if (d->closeFileHandle) {
        if (d->fh)
            ::fclose(d->fh);
        else if (d->fd != -1)
            ::close(d->fd);
    }
    // A descriptor opened by name is normally closed by the owning device first; one
    // left open would leak.
    if (d->nativeHandle != -1)
        ::close(d->nativeHandle);
    d->unmapAll();
}

void ZFSFileEngine::setFileName(const ZString &file)
{
    Z_D(ZFSFileEngine);
    d->init();
    d->fileEntry = ZFilePathEntry(file);
}

static ZIODevice::OpenMode processOpenModeFlags(ZIODevice::OpenMode mode)
{
    if (mode & ZIODevice::Append)
        mode |= ZIODevice::WriteOnly;
    if ((mode & ZIODevice::WriteOnly) && !(mode & (ZIODevice::ReadOnly | ZIODevice::Append)))
        mode |= ZIODevice::Truncate;
    return mode;
}

bool ZFSFileEngine::open(ZIODevice::OpenMode openMode)
{
    Z_D(ZFSFileEngine);
    if (d->fileEntry.isEmpty()) {
        zWarning("ZFSFileEngine::open: No file name specified");
        setError(ZFileDevice::OpenFailed, ZLatin1String("No file name specified"));
        return false;
    }
    openMode = processOpenModeFlags(openMode);
    d->openMode = openMode;
    d->lastFlushFailed = false;
    d->tried_stat = 0;
    d->fh = nullptr;
    d->fd = -1;
    d->metaData.forgetAll();

    int flags = O_CLOEXEC;
    if ((openMode & ZIODevice::ReadWrite) == ZIODevice::ReadWrite)
        flags |= O_RDWR | O_CREAT;
    else if (openMode & ZIODevice::WriteOnly)
        flags |= O_WRONLY | O_CREAT;
    else
        flags |= O_RDONLY;
    if (openMode & ZIODevice::Append)
        flags |= O_APPEND;
    // The kernel truncates as part of the open, so a truncation that cannot be done
    // fails the open instead of leaving the old content behind.
    if ((openMode & ZIODevice::Truncate) && (openMode & ZIODevice::WriteOnly))
        flags |= O_TRUNC;

    int handle;
    do {
        handle = ::open(d->fileEntry.nativeFilePath().constData(), flags, 0666);
    } while (handle == -1 && errno == EINTR);
    if (handle == -1) {
        setError(errno == EMFILE || errno == ENFILE ? ZFileDevice::ResourceFailed : ZFileDevice::OpenFailed,
                 errorText(errno));
        d->openMode = ZIODevice::NotOpen;
        return false;
    }
    // A directory opens for reading on this system, but is no file.
    struct stat statBuffer;
    const bool statted = ::fstat(handle, &statBuffer) == 0;
    if (statted && S_ISDIR(statBuffer.st_mode)) {
        ::close(handle);
        setError(ZFileDevice::OpenFailed, errorText(EISDIR));
        d->openMode = ZIODevice::NotOpen;
        return false;
    }
    // An open descriptor keeps its file type: no second look is needed for it.
    if (statted)
        d->is_sequential = S_ISCHR(statBuffer.st_mode) || S_ISFIFO(statBuffer.st_mode) || S_ISSOCK(statBuffer.st_mode) ? 1 : 2;
    if ((openMode & ZIODevice::Append) && ::lseek(handle, 0, SEEK_END) == -1) {
        const int error = errno;
        ::close(handle);
        setError(ZFileDevice::OpenFailed, errorText(error));
        d->openMode = ZIODevice::NotOpen;
        return false;
    }
    d->nativeHandle = handle;
    return true;
}

bool ZFSFileEngine::open(ZIODevice::OpenMode openMode, FILE *fh)
{
    return open(openMode, fh, ZFileDevice::DontCloseHandle);
}

bool ZFSFileEngine::open(ZIODevice::OpenMode openMode, FILE *fh, ZFileDevice::FileHandleFlags handleFlags)
{
    Z_D(ZFSFileEngine);
    d->openMode = processOpenModeFlags(openMode);
    d->lastFlushFailed = false;
    d->closeFileHandle = handleFlags & ZFileDevice::AutoCloseHandle;
    d->fileEntry.clear();
    d->tried_stat = 0;
    d->fd = -1;
    return d->openFh(d->openMode, fh);
}

bool ZFSFileEnginePrivate::openFh(ZIODevice::OpenMode mode, FILE *file)
{
    Z_Z(ZFSFileEngine);
    fh = file;
    fd = -1;
    if (mode & ZIODevice::Append) {
        int result;
        do {
            result = ::fseeko(fh, 0, SEEK_END);
        } while (result != 0 && errno == EINTR);
        if (result != 0) {
            z->setError(errno == EMFILE ? ZFileDevice::ResourceFailed : ZFileDevice::OpenFailed,
                        errorText(errno));
            openMode = ZIODevice::NotOpen;
            fh = nullptr;
            return false;
        }
    }
    return true;
}

bool ZFSFileEngine::open(ZIODevice::OpenMode openMode, int fd)
{
    return open(openMode, fd, ZFileDevice::DontCloseHandle);
}

bool ZFSFileEngine::open(ZIODevice::OpenMode openMode, int fd, ZFileDevice::FileHandleFlags handleFlags)
{
    Z_D(ZFSFileEngine);
    d->openMode = processOpenModeFlags(openMode);
    d->lastFlushFailed = false;
    d->closeFileHandle = handleFlags & ZFileDevice::AutoCloseHandle;
    d->fileEntry.clear();
    d->tried_stat = 0;
    d->fh = nullptr;
    return d->openFd(d->openMode, fd);
}

bool ZFSFileEnginePrivate::openFd(ZIODevice::OpenMode mode, int file)
{
    Z_Z(ZFSFileEngine);
    fd = file;
    fh = nullptr;
    if (mode & ZIODevice::Append) {
        off_t result;
        do {
            result = ::lseek(fd, 0, SEEK_END);
        } while (result == -1 && errno == EINTR);
        if (result == -1) {
            z->setError(errno == EMFILE ? ZFileDevice::ResourceFailed : ZFileDevice::OpenFailed,
                        errorText(errno));
            openMode = ZIODevice::NotOpen;
            fd = -1;
            return false;
        }
    }
    return true;
}

bool ZFSFileEngine::close()
{
    Z_D(ZFSFileEngine);
    d->openMode = ZIODevice::NotOpen;
    if (d->fh || d->fd != -1)
        return d->closeFdFh();
    if (d->nativeHandle == -1) {
        setError(ZFileDevice::UnspecifiedFailure, errorText(EBADF));
        return false;
    }
    // Linux releases the descriptor even when close reports an error: never retry.
    const int result = ::close(d->nativeHandle);
    d->nativeHandle = -1;
    d->tried_stat = 0;
    if (result != 0) {
        setError(ZFileDevice::UnspecifiedFailure, errorText(errno));
        return false;
    }
    return true;
}

bool ZFSFileEnginePrivate::closeFdFh()
{
    Z_Z(ZFSFileEngine);
    if (!fh && fd == -1)
        return false;
    const bool flushed = !fh || (!lastFlushFailed && z->flush());
    bool closed = true;
    int error = 0;
    tried_stat = 0;
    if (closeFileHandle) {
        const int result = fh ? ::fclose(fh) : ::close(fd);
        if (result != 0) {
            closed = false;
            error = errno;
        }
    }
    fh = nullptr;
    fd = -1;
    if (!flushed)
        return false;
    if (!closed) {
        z->setError(ZFileDevice::UnspecifiedFailure, errorText(error));
        return false;
    }
    return true;
}

bool ZFSFileEngine::flush()
{
    Z_D(ZFSFileEngine);
    if ((d->openMode & ZIODevice::WriteOnly) && d->fh)
        return d->flushFh();
    return true;
}

bool ZFSFileEnginePrivate::flushFh()
{
    Z_Z(ZFSFileEngine);
    if (lastFlushFailed)
        return false;
    const int result = ::fflush(fh);
    lastFlushFailed = result != 0;
    lastIOCommand = IOFlushCommand;
    if (result != 0) {
        z->setError(errno == ENOSPC ? ZFileDevice::ResourceFailed : ZFileDevice::WriteFailed,
                    errorText(errno));
        return false;
    }
    return true;
}

bool ZFSFileEngine::syncToDisk()
{
    Z_D(ZFSFileEngine);
    if (!(d->openMode & ZIODevice::WriteOnly))
        return true;
    if (d->fh && !flush())
        return false;
    const int descriptor = d->currentDescriptor();
    if (descriptor == -1 || ::fsync(descriptor) != 0) {
        setError(ZFileDevice::WriteFailed, errorText(descriptor == -1 ? EBADF : errno));
        return false;
    }
    return true;
}

int ZFSFileEnginePrivate::currentDescriptor() const
{
    if (fh)
        return ::fileno(fh);
    if (fd != -1)
        return fd;
    return nativeHandle;
}

zint64 ZFSFileEngine::size() const
{
    Z_D(const ZFSFileEngine);
    const_cast<ZFSFileEngine *>(this)->flush();
    d->metaData.forgetFlags(ZFileMetaData::SizeAttr);
    bool ok;
    if (d->nativeHandle != -1 && d->openMode != ZIODevice::NotOpen) {
        ok = ZNativeFileSystem::readMetaData(d->nativeHandle, d->metaData, ZFileMetaData::SizeAttr);
    } else {
        d->tried_stat = 0;
        ok = d->doStat(ZFileMetaData::SizeAttr);
    }
    if (!ok) {
        const_cast<ZFSFileEngine *>(this)->setError(ZFileDevice::UnspecifiedFailure, errorText(errno));
        return 0;
    }
    return d->metaData.size();
}

zint64 ZFSFileEngine::pos() const
{
    Z_D(const ZFSFileEngine);
    if (d->fh)
        return zint64(::ftello(d->fh));
    if (d->fd != -1)
        return zint64(::lseek(d->fd, 0, SEEK_CUR));
    if (d->nativeHandle == -1)
        return 0;
    const off_t position = ::lseek(d->nativeHandle, 0, SEEK_CUR);
    if (position == -1) {
        const_cast<ZFSFileEngine *>(this)->setError(ZFileDevice::UnspecifiedFailure, errorText(errno));
        return 0;
    }
    return zint64(position);
}

bool ZFSFileEngine::seek(zint64 pos)
{
    Z_D(ZFSFileEngine);
    if (d->fh || d->fd != -1)
        return d->seekFdFh(pos);
    if (::lseek(d->nativeHandle, off_t(pos), SEEK_SET) == -1) {
        setError(ZFileDevice::UnspecifiedFailure, errorText(errno));
        return false;
    }
    return true;
}

bool ZFSFileEnginePrivate::seekFdFh(zint64 pos)
{
    Z_Z(ZFSFileEngine);
    if (lastIOCommand != IOFlushCommand && !z->flush())
        return false;
    if (pos < 0)
        return false;
    if (fh) {
        int result;
        do {
            result = ::fseeko(fh, off_t(pos), SEEK_SET);
        } while (result != 0 && errno == EINTR);
        if (result != 0) {
            z->setError(ZFileDevice::ReadFailed, errorText(errno));
            return false;
        }
        return true;
    }
    if (::lseek(fd, off_t(pos), SEEK_SET) == -1) {
        zWarning("ZFile::at: Cannot set file position %lld", pos);
        z->setError(ZFileDevice::PositionFailed, errorText(errno));
        return false;
    }
    return true;
}

bool ZFSFileEngine::isSequential() const
{
    Z_D(const ZFSFileEngine);
    if (d->is_sequential == 0)
        d->is_sequential = d->isSequentialFdFh() ? 1 : 2;
    return d->is_sequential == 1;
}

bool ZFSFileEnginePrivate::isSequentialFdFh() const
{
    // Pipes, sockets and character devices cannot seek; files and block devices can.
    struct stat statBuffer;
    const int descriptor = currentDescriptor();
    int result;
    if (descriptor != -1)
        result = ::fstat(descriptor, &statBuffer);
    else if (!fileEntry.isEmpty())
        result = ::stat(fileEntry.nativeFilePath().constData(), &statBuffer);
    else
        return false;
    if (result != 0)
        return false;
    return S_ISCHR(statBuffer.st_mode) || S_ISFIFO(statBuffer.st_mode) || S_ISSOCK(statBuffer.st_mode);
}

bool ZFSFileEngine::remove()
{
    Z_D(ZFSFileEngine);
    ZSystemError error;
    const bool ok = ZNativeFileSystem::removeEntry(d->fileEntry, error);
    return d->finishEntryOperation(ok, ZFileDevice::RemoveFailed, error, true);
}

bool ZFSFileEngine::copy(const ZString &newName)
{
    Z_D(ZFSFileEngine);
    ZSystemError error;
    const bool ok = ZNativeFileSystem::copyEntry(d->fileEntry, ZFilePathEntry(newName), error);
    return d->finishEntryOperation(ok, ZFileDevice::CopyFailed, error, false);
}

bool ZFSFileEngine::rename(const ZString &newName)
{
    Z_D(ZFSFileEngine);
    ZSystemError error;
    const bool ok = ZNativeFileSystem::renameEntry(d->fileEntry, ZFilePathEntry(newName), error);
    return d->finishEntryOperation(ok, ZFileDevice::RenameFailed, error, true);
}

bool ZFSFileEngine::renameOverwrite(const ZString &newName)
{
    Z_D(ZFSFileEngine);
    ZSystemError error;
    const bool ok = ZNativeFileSystem::renameOverwriteEntry(d->fileEntry, ZFilePathEntry(newName), error);
    return d->finishEntryOperation(ok, ZFileDevice::RenameFailed, error, true);
}

bool ZFSFileEngine::link(const ZString &newName)
{
    Z_D(ZFSFileEngine);
    ZSystemError error;
    const bool ok = ZNativeFileSystem::makeLink(d->fileEntry, ZFilePathEntry(newName), error);
    return d->finishEntryOperation(ok, ZFileDevice::RenameFailed, error, false);
}

bool ZFSFileEnginePrivate::finishEntryOperation(bool ok, ZFileDevice::FileError failure,
                                                const ZSystemError &error, bool entryChanged)
{
    Z_Z(ZFSFileEngine);
    if (!ok)
        z->setError(failure, error.toString());
    if (entryChanged)
        metaData.forgetAll();
    return ok;
}

bool ZFSFileEngine::mkdir(const ZString &dirName, bool createParentDirectories) const
{
    return ZNativeFileSystem::makeDirectory(ZFilePathEntry(dirName), createParentDirectories);
}

bool ZFSFileEngine::rmdir(const ZString &dirName, bool recurseParentDirectories) const
{
    return ZNativeFileSystem::deleteDirectory(ZFilePathEntry(dirName), recurseParentDirectories);
}

bool ZFSFileEngine::setSize(zint64 size)
{
    Z_D(ZFSFileEngine);
    if (size < 0) {
        setError(ZFileDevice::ResizeFailed, errorText(EINVAL));
        return false;
    }
    const int descriptor = d->currentDescriptor();
    if (descriptor != -1) {
        if (d->fh && !flush())
            return false;
        const zint64 oldPos = pos();
        int result;
        do {
            result = ::ftruncate(descriptor, off_t(size));
        } while (result != 0 && errno == EINTR);
        d->metaData.forgetFlags(ZFileMetaData::SizeAttr);
        if (result != 0) {
            setError(ZFileDevice::ResizeFailed, errorText(errno));
            return false;
        }
        // The position stays where it was when still inside the file.
        if (oldPos > size)
            seek(size);
        return true;
    }
    if (d->fileEntry.isEmpty())
        return false;
    d->metaData.forgetFlags(ZFileMetaData::SizeAttr);
    if (::truncate(d->fileEntry.nativeFilePath().constData(), off_t(size)) != 0) {
        setError(ZFileDevice::ResizeFailed, errorText(errno));
        return false;
    }
    return true;
}

bool ZFSFileEngine::caseSensitive() const
{
    return ZNativeFileSystem::isCaseSensitive();
}

bool ZFSFileEngine::isRelativePath() const
{
    Z_D(const ZFSFileEngine);
    return d->fileEntry.isRelative();
}

ZStringList ZFSFileEngine::entryList(ZDir::Filters filters, const ZStringList &filterNames) const
{
    return ZAbstractFileEngine::entryList(filters, filterNames);
}

bool ZFSFileEnginePrivate::doStat(ZFileMetaData::MetaDataFlags flags) const
{
    if (!tried_stat || !metaData.knowsAll(flags)) {
        tried_stat = 1;
        int descriptor = fd;
        if (descriptor == -1 && fh && fileEntry.isEmpty())
            descriptor = ::fileno(fh);
        if (descriptor == -1 && nativeHandle != -1 && fileEntry.isEmpty())
            descriptor = nativeHandle;
        if (descriptor != -1)
            ZNativeFileSystem::readMetaData(descriptor, metaData, flags);
        if (!fileEntry.isEmpty() && !metaData.knowsAll(flags))
            ZNativeFileSystem::readMetaData(fileEntry, metaData, metaData.unknownFlags(flags));
    }
    return metaData.exists();
}

ZAbstractFileEngine::FileFlags ZFSFileEngine::fileFlags(FileFlags type) const
{
    Z_D(const ZFSFileEngine);
    if (type & RefreshFlags)
        d->metaData.forgetAll();

    FileFlags result;
    if (type & StateBits)
        result |= OnLocalDisk;

    ZFileMetaData::MetaDataFlags queryFlags;
    queryFlags |= ZFileMetaData::MetaDataFlags(uint(type & PermissionBits));
    if (type & TypeBits)
        queryFlags |= ZFileMetaData::MetaDataFlags(ZFileMetaData::LinkKind | ZFileMetaData::FileKind
                                                   | ZFileMetaData::DirectoryKind);
    if (type & StateBits)
        queryFlags |= ZFileMetaData::MetaDataFlags(ZFileMetaData::HiddenAttr | ZFileMetaData::ExistsAttr);
    queryFlags |= ZFileMetaData::LinkKind;

    const bool exists = d->doStat(queryFlags);
    if (exists && (type & PermissionBits))
        result |= FileFlags(uint(d->metaData.permissions()));

    if (type & TypeBits) {
        if ((type & IsLink) && d->metaData.isLegacyLink())
            result |= IsLink;
        if (d->metaData.isDirectory())
            result |= IsDirectory;
        else if (d->metaData.isFile() || !exists)
            result |= IsFile;
    }
    if ((type & StateBits) && exists) {
        result |= DoesExist;
        if (d->fileEntry.isRoot())
            result |= IsRoot;
        else if (d->metaData.isHidden())
            result |= IsHidden;
    }
    return result;
}

bool ZFSFileEngine::setPermissions(uint perms)
{
    Z_D(ZFSFileEngine);
    ZSystemError error;
    bool ok;
    const int descriptor = d->currentDescriptor();
    if (d->fileEntry.isEmpty() && descriptor != -1) {
        ZFilePathEntry self(ZLatin1String("/proc/self/fd/") + ZString::number(descriptor));
        ok = ZNativeFileSystem::changePermissions(self, ZFileDevice::Permissions(perms), error,
                                                  &d->metaData);
    } else {
        ok = ZNativeFileSystem::changePermissions(d->fileEntry, ZFileDevice::Permissions(perms), error,
                                                  &d->metaData);
    }
    if (!ok)
        setError(ZFileDevice::PermissionsFailed, error.toString());
    return ok;
}

ZString ZFSFileEngine::fileName(FileName file) const
{
    Z_D(const ZFSFileEngine);
    switch (file) {
    case NameOnly:
        return d->fileEntry.fileName();
    case DirectoryPart:
        return d->fileEntry.path();
    case AbsoluteForm:
    case AbsoluteDirectory: {
        ZString result;
        const ZString path = d->fileEntry.filePath();
        if (d->fileEntry.isRelative()) {
            result = ZDir::cleanPath(currentPath() + ZLatin1Char('/') + path);
        } else if (path.contains(ZLatin1String("/../")) || path.contains(ZLatin1String("/./"))
                   || path.endsWith(ZLatin1String("/..")) || path.endsWith(ZLatin1String("/."))
                   || path.contains(ZLatin1String("//"))) {
            result = ZDir::fromNativeSeparators(ZNativeFileSystem::nativeAbsolutePath(path));
        } else {
            result = path;
        }
        // No drive letter to upper-case: "c:x" and "C:x" are different files here.
        if (file == AbsoluteForm)
            return result;
        const int slash = result.lastIndexOf(ZLatin1Char('/'));
        if (slash == -1)
            return result;
        if (slash == 0)
            return result.left(1);
        return result.left(slash);
    }
    case CanonicalForm:
    case CanonicalDirectory: {
        if (!(fileFlags(FileFlags(DoesExist)) & DoesExist))
            return ZString();
        const ZFilePathEntry canonical = ZNativeFileSystem::canonicalEntry(
            ZFilePathEntry(fileName(AbsoluteForm), ZFilePathEntry::InternalForm()), d->metaData);
        return file == CanonicalForm ? canonical.filePath() : canonical.path();
    }
    case LinkTargetName:
        return ZNativeFileSystem::linkTarget(d->fileEntry, d->metaData).filePath();
    case BundleNameForm:
        return ZString();
    case PlainName:
    default:
        return d->fileEntry.filePath();
    }
}

uint ZFSFileEngine::ownerId(FileOwner own) const
{
    Z_D(const ZFSFileEngine);
    if (!d->doStat(ZFileMetaData::OwnerIds))
        return uint(-2);
    return own == UserOwner ? d->metaData.userId() : d->metaData.groupId();
}

ZString ZFSFileEngine::owner(FileOwner own) const
{
    const uint id = ownerId(own);
    if (id == uint(-2))
        return ZString();
    return own == UserOwner ? ZNativeFileSystem::resolveUserName(id)
                            : ZNativeFileSystem::resolveGroupName(id);
}

ZDateTime ZFSFileEngine::fileTime(FileTime time) const
{
    Z_D(const ZFSFileEngine);
    if (d->doStat(ZFileMetaData::TimeFlags))
        return d->metaData.fileTime(time);
    return ZDateTime();
}

int ZFSFileEngine::handle() const
{
    Z_D(const ZFSFileEngine);
    return d->currentDescriptor();
}

zint64 ZFSFileEngine::read(char *data, zint64 maxlen)
{
    Z_D(ZFSFileEngine);
    if (d->lastIOCommand != ZFSFileEnginePrivate::IOReadCommand) {
        flush();
        d->lastIOCommand = ZFSFileEnginePrivate::IOReadCommand;
    }
    if (d->fh || d->fd != -1)
        return d->readFdFh(data, maxlen);
    if (d->nativeHandle == -1)
        return -1;
    return d->nativeRead(data, maxlen);
}

zint64 ZFSFileEnginePrivate::nativeRead(char *data, zint64 maxlen)
{
    Z_Z(ZFSFileEngine);
    zint64 total = 0;
    while (total < maxlen) {
        const size_t block = size_t(zMin(maxlen - total, MaxBlockSize));
        const ssize_t result = ::read(nativeHandle, data + total, block);
        if (result < 0) {
            if (errno == EINTR)
                continue;
            if (total == 0) {
                z->setError(ZFileDevice::ReadFailed, errorText(errno));
                return -1;
            }
            break;
        }
        total += result;
        // A short read is the end of a file, or all a pipe has now: asking again could block.
        if (size_t(result) < block)
            break;
    }
    return total;
}

zint64 ZFSFileEnginePrivate::readFdFh(char *data, zint64 len)
{
    Z_Z(ZFSFileEngine);
    if (len < 0) {
        z->setError(ZFileDevice::ReadFailed, errorText(EINVAL));
        return -1;
    }
    zint64 readBytes = 0;
    bool eof = false;
    if (fh) {
        while (readBytes < len) {
            const size_t result = ::fread(data + readBytes, 1, size_t(len - readBytes), fh);
            readBytes += zint64(result);
            if (::feof(fh)) {
                eof = true;
                // Clear the end state so that data appended later can still be read.
                ::clearerr(fh);
                break;
            }
            if (result == 0) {
                if (::ferror(fh) && errno == EINTR) {
                    ::clearerr(fh);
                    continue;
                }
                break;
            }
        }
    } else {
        ssize_t result = 0;
        while (readBytes < len) {
            result = ::read(fd, data + readBytes, size_t(len - readBytes));
            if (result < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            if (result == 0) {
                eof = true;
                break;
            }
            readBytes += result;
        }
    }
    if (!eof && readBytes == 0 && len > 0) {
        z->setError(ZFileDevice::ReadFailed, errorText(errno));
        return -1;
    }
    return readBytes;
}

zint64 ZFSFileEngine::readLine(char *data, zint64 maxlen)
{
    Z_D(ZFSFileEngine);
    if (d->lastIOCommand != ZFSFileEnginePrivate::IOReadCommand) {
        flush();
        d->lastIOCommand = ZFSFileEnginePrivate::IOReadCommand;
    }
    if (d->fh)
        return d->readLineFdFh(data, maxlen);
    if (d->fd == -1 && d->nativeHandle == -1)
        return -1;
    return ZAbstractFileEngine::readLine(data, maxlen);
}

zint64 ZFSFileEnginePrivate::readLineFdFh(char *data, zint64 maxlen)
{
    Z_Z(ZFSFileEngine);
    // Byte by byte from the stream's buffer: never writes past maxlen, unlike a
    // terminated string read.
    zint64 count = 0;
    while (count < maxlen) {
        const int c = ::getc(fh);
        if (c == EOF) {
            if (::ferror(fh)) {
                if (errno == EINTR) {
                    ::clearerr(fh);
                    continue;
                }
                if (count == 0) {
                    z->setError(ZFileDevice::ReadFailed, errorText(errno));
                    return -1;
                }
            } else {
                ::clearerr(fh);
            }
            return count > 0 ? count : -1;
        }
        data[count++] = char(c);
        if (c == '\n')
            break;
    }
    return count;
}

zint64 ZFSFileEngine::write(const char *data, zint64 len)
{
    Z_D(ZFSFileEngine);
    if (d->lastIOCommand != ZFSFileEnginePrivate::IOWriteCommand) {
        flush();
        d->lastIOCommand = ZFSFileEnginePrivate::IOWriteCommand;
    }
    if (d->fh || d->fd != -1)
        return d->writeFdFh(data, len);
    if (d->nativeHandle == -1)
        return -1;
    return d->nativeWrite(data, len);
}

zint64 ZFSFileEnginePrivate::nativeWrite(const char *data, zint64 len)
{
    Z_Z(ZFSFileEngine);
    zint64 total = 0;
    while (total < len) {
        const size_t block = size_t(zMin(len - total, MaxBlockSize));
        const ssize_t result = ::write(nativeHandle, data + total, block);
        if (result < 0) {
            if (errno == EINTR)
                continue;
            if (total == 0) {
                z->setError(errno == ENOSPC ? ZFileDevice::ResourceFailed : ZFileDevice::WriteFailed,
                            errorText(errno));
                return -1;
            }
            break;
        }
        total += result;
    }
    metaData.forgetFlags(ZFileMetaData::SizeAttr);
    return total;
}

zint64 ZFSFileEnginePrivate::writeFdFh(const char *data, zint64 len)
{
    Z_Z(ZFSFileEngine);
    if (len < 0) {
        z->setError(ZFileDevice::WriteFailed, errorText(EINVAL));
        return -1;
    }
    zint64 writtenBytes = 0;
    if (fh) {
        while (writtenBytes < len) {
            const size_t result = ::fwrite(data + writtenBytes, 1, size_t(len - writtenBytes), fh);
            writtenBytes += zint64(result);
            if (result == 0) {
                if (::ferror(fh) && errno == EINTR) {
                    ::clearerr(fh);
                    continue;
                }
                break;
            }
        }
    } else {
        while (writtenBytes < len) {
            const ssize_t result = ::write(fd, data + writtenBytes, size_t(len - writtenBytes));
            if (result < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            writtenBytes += result;
        }
    }
    if (len != 0 && writtenBytes == 0) {
        z->setError(errno == ENOSPC ? ZFileDevice::ResourceFailed : ZFileDevice::WriteFailed,
                    errorText(errno));
        return -1;
    }
    metaData.forgetFlags(ZFileMetaData::SizeAttr);
    return writtenBytes;
}

bool ZFSFileEngine::extension(Extension extension, const ExtensionOption *option, ExtensionReturn *output)
{
    Z_D(ZFSFileEngine);
    switch (extension) {
    case EndQueryExtension:
        return d->fh && isSequential() && ::feof(d->fh);
    case MappingExtension: {
        const MappingOption *mapOption = static_cast<const MappingOption *>(option);
        MappingReturn *mapReturn = static_cast<MappingReturn *>(output);
        if (!mapOption || !mapReturn)
            return false;
        mapReturn->address = d->map(mapOption->offset, mapOption->size, mapOption->flags);
        return mapReturn->address != nullptr;
    }
    case UnMapExtension: {
        const UnMappingOption *unmapOption = static_cast<const UnMappingOption *>(option);
        return unmapOption && d->unmap(unmapOption->address);
    }
    default:
        return false;
    }
}

bool ZFSFileEngine::supportsExtension(Extension extension) const
{
    Z_D(const ZFSFileEngine);
    switch (extension) {
    case EndQueryExtension:
        return d->fh && isSequential();
    case LineReadExtension:
        return d->fh || (d->fd != -1 && isSequential());
    case MappingExtension:
    case UnMapExtension:
        return true;
    }
    return false;
}

uchar *ZFSFileEnginePrivate::map(zint64 offset, zint64 size, ZFileDevice::MemoryMapFlags)
{
    Z_Z(ZFSFileEngine);
    const int descriptor = currentDescriptor();
    if (openMode == ZIODevice::NotOpen || descriptor == -1) {
        z->setError(ZFileDevice::PermissionsFailed, errorText(EBADF));
        return nullptr;
    }
    if (offset < 0 || size <= 0) {
        z->setError(ZFileDevice::UnspecifiedFailure, errorText(EINVAL));
        return nullptr;
    }
    // Pages beyond the end of the file fault on access; refuse to map them.
    struct stat statBuffer;
    if (::fstat(descriptor, &statBuffer) != 0 || offset > zint64(statBuffer.st_size)
        || size > zint64(statBuffer.st_size) - offset) {
        z->setError(ZFileDevice::UnspecifiedFailure, errorText(EINVAL));
        return nullptr;
    }
    int access = 0;
    if (openMode & ZIODevice::ReadOnly)
        access |= PROT_READ;
    if (openMode & ZIODevice::WriteOnly)
        access |= PROT_WRITE;
    const int sharing = MAP_SHARED;
    const zint64 pageSize = ::sysconf(_SC_PAGESIZE);
    const zint64 extra = offset % pageSize;
    const size_t length = size_t(size + extra);
    void *start = ::mmap(nullptr, length, access, sharing, descriptor, off_t(offset - extra));
    if (start == MAP_FAILED) {
        z->setError(errno == ENOMEM ? ZFileDevice::ResourceFailed : ZFileDevice::PermissionsFailed,
                    errorText(errno));
        return nullptr;
    }
    uchar *address = static_cast<uchar *>(start) + extra;
    maps.insert(address, Mapping{start, length});
    return address;
}

bool ZFSFileEnginePrivate::unmap(uchar *ptr)
{
    Z_Z(ZFSFileEngine);
    const auto it = maps.constFind(ptr);
    if (it == maps.constEnd()) {
        z->setError(ZFileDevice::PermissionsFailed, errorText(EINVAL));
        return false;
    }
    const Mapping mapping = it.value();
    maps.remove(ptr);
    if (::munmap(mapping.start, mapping.length) != 0) {
        z->setError(ZFileDevice::PermissionsFailed, errorText(errno));
        return false;
    }
    return true;
}

void ZFSFileEnginePrivate::unmapAll()
{
    for (auto it = maps.constBegin(); it != maps.constEnd(); ++it)
        ::munmap(it.value().start, it.value().length);
    maps.clear();
}

bool ZFSFileEngine::setCurrentPath(const ZString &path)
{
    return ZNativeFileSystem::changeCurrentDirectory(ZFilePathEntry(path));
}

ZString ZFSFileEngine::currentPath(const ZString &)
{
    return ZNativeFileSystem::currentDirectory().filePath();
}

ZString ZFSFileEngine::homePath()
{
    return ZNativeFileSystem::homeDirectory();
}

ZString ZFSFileEngine::rootPath()
{
    return ZNativeFileSystem::rootDirectory();
}

ZString ZFSFileEngine::tempPath()
{
    return ZNativeFileSystem::tempDirectory();
}
