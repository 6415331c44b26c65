#include "corelib/io/zfilesystemengine_p.h"

#include "corelib/io/zdir.h"
#include "corelib/text/zstringlist.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

// 1. Metadata comes from lstat (the link itself) and, for links, stat (the target);
//    a failing stat marks the wanted facts known and the entry as not existing.
// 2. The user permission bits answer for the calling process (access(2)); the owner,
//    group and other bits come from the mode.
// 3. The hidden attribute follows the convention of this system: a name with a
//    leading dot (other than "." and "..").

static bool isHiddenName(const ZString &name)
{
    return name.startsWith(ZLatin1Char('.')) && name != ZLatin1String(".")
        && name != ZLatin1String("..");
}

static int retryingClose(int fd)
{
    // A close interrupted on Linux has released the descriptor anyway.
    return ::close(fd);
}

bool ZNativeFileSystem::readMetaData(const ZFilePathEntry &entry, ZFileMetaData &data,
                                     ZFileMetaData::MetaDataFlags what)
{
    data.setFlags(ZFileMetaData::ShortcutKind, false);
    data.setKnownFlags(ZFileMetaData::ShortcutKind);

    if (entry.isEmpty()) {
        data.clearFlags(what);
        data.setKnownFlags(what);
        data.clearPlatformFields();
        return false;
    }

    const ZByteArray nativePath = entry.nativeFilePath();
    const ZFileMetaData::MetaDataFlags statFlags =
        ZFileMetaData::MetaDataFlags(ZFileMetaData::PosixStatFlags | ZFileMetaData::LinkKind);
    bool exists = true;
    if (what & statFlags) {
        struct stat statBuffer;
        bool isLink = false;
        bool statOk = ::lstat(nativePath.constData(), &statBuffer) == 0;
        if (statOk && S_ISLNK(statBuffer.st_mode)) {
            isLink = true;
            statOk = ::stat(nativePath.constData(), &statBuffer) == 0;
        }
        data.clearFlags(statFlags);
        data.clearPlatformFields();
        if (statOk) {
            data.fillFromStatBuf(statBuffer);
        } else {
            // Missing, or a link to nothing: every stat fact is known and false.
            exists = false;
            data.setKnownFlags(ZFileMetaData::PosixStatFlags);
        }
        data.setFlags(ZFileMetaData::LinkKind, isLink);
        data.setKnownFlags(ZFileMetaData::LinkKind);
        data.setFlags(ZFileMetaData::HiddenAttr, isHiddenName(entry.fileName()));
        data.setKnownFlags(ZFileMetaData::HiddenAttr);
    } else if (what & ZFileMetaData::HiddenAttr) {
        data.setFlags(ZFileMetaData::HiddenAttr, isHiddenName(entry.fileName()));
        data.setKnownFlags(ZFileMetaData::HiddenAttr);
    }

    if (what & ZFileMetaData::UserPermissions)
        readPermissions(entry, data, what);

    if (!exists && (what & statFlags)) {
        data.setKnownFlags(what);
        return false;
    }
    return data.knowsAll(what);
}

bool ZNativeFileSystem::readMetaData(int fd, ZFileMetaData &data, ZFileMetaData::MetaDataFlags what)
{
    struct stat statBuffer;
    if (fd < 0 || ::fstat(fd, &statBuffer) != 0)
        return false;
    data.clearFlags(ZFileMetaData::PosixStatFlags);
    data.clearPlatformFields();
    data.fillFromStatBuf(statBuffer);
    return data.knowsAll(what & ~ZFileMetaData::MetaDataFlags(
                                        ZFileMetaData::LinkKind | ZFileMetaData::HiddenAttr
                                        | ZFileMetaData::UserPermissions));
}

bool ZNativeFileSystem::readPermissions(const ZFilePathEntry &entry, ZFileMetaData &data,
                                        ZFileMetaData::MetaDataFlags what)
{
    const ZByteArray nativePath = entry.nativeFilePath();
    static const struct { ZFileMetaData::MetaDataFlag flag; int mode; } tests[] = {
        { ZFileMetaData::UserRead, R_OK },
        { ZFileMetaData::UserWrite, W_OK },
        { ZFileMetaData::UserExec, X_OK },
    };
    for (const auto &t : tests) {
        if (!(what & t.flag))
            continue;
        data.setFlags(t.flag, !nativePath.isEmpty() && ::access(nativePath.constData(), t.mode) == 0);
        data.setKnownFlags(t.flag);
    }
    return data.knowsAll(what & ZFileMetaData::PermissionFlags);
}

ZString ZNativeFileSystem::nativeAbsolutePath(const ZString &path)
{
    ZString result;
    if (ZFilePathEntry(path).isRelative())
        result = ZDir::cleanPath(currentDirectory().filePath() + ZLatin1Char('/') + path);
    else
        result = ZDir::cleanPath(path);
    result = ZDir::toNativeSeparators(result);
    if (!path.isEmpty() && path.endsWith(ZLatin1Char(' ')) && !result.endsWith(ZLatin1Char(' ')))
        result.append(ZLatin1Char(' '));
    return result;
}

ZFilePathEntry ZNativeFileSystem::absoluteEntry(const ZFilePathEntry &entry)
{
    if (entry.isEmpty())
        return entry;
    if (!entry.isRelative() && entry.isAbsolute() && entry.isNormalized())
        return entry;
    if (!entry.isRelative())
        return ZFilePathEntry(ZDir::fromNativeSeparators(nativeAbsolutePath(entry.filePath())),
                              ZFilePathEntry::InternalForm());
    ZString path = currentDirectory().filePath();
    if (!path.endsWith(ZLatin1Char('/')))
        path.append(ZLatin1Char('/'));
    path.append(entry.filePath());
    return ZFilePathEntry(ZDir::cleanPath(path), ZFilePathEntry::InternalForm());
}

ZFilePathEntry ZNativeFileSystem::canonicalEntry(const ZFilePathEntry &entry, ZFileMetaData &data)
{
    if (entry.isEmpty())
        return ZFilePathEntry();
    if (!data.knowsAll(ZFileMetaData::ExistsAttr))
        readMetaData(entry, data, ZFileMetaData::ExistsAttr);
    if (!data.exists())
        return ZFilePathEntry();
    // realpath resolves every link, "." and ".."; a loop (ELOOP) gives nothing.
    char *resolved = ::realpath(entry.nativeFilePath().constData(), nullptr);
    if (!resolved)
        return ZFilePathEntry();
    ZString result = ZString::fromLocal8Bit(resolved);
    ::free(resolved);
    return ZFilePathEntry(result, ZFilePathEntry::InternalForm());
}

ZFilePathEntry ZNativeFileSystem::linkTarget(const ZFilePathEntry &link, ZFileMetaData &data)
{
    if (!data.knowsAll(ZFileMetaData::LinkKind))
        readMetaData(link, data, ZFileMetaData::LinkKind);
    if (!data.isLink())
        return ZFilePathEntry();
    std::vector<char> buffer(PATH_MAX + 1);
    ssize_t length;
    for (;;) {
        length = ::readlink(link.nativeFilePath().constData(), buffer.data(), buffer.size());
        if (length < 0)
            return ZFilePathEntry();
        if (size_t(length) < buffer.size())
            break;
        buffer.resize(buffer.size() * 2);
    }
    ZString target = ZString::fromLocal8Bit(buffer.data(), int(length));
    if (ZFilePathEntry(target).isRelative()) {
        // Relative targets count from the link's own directory.
        const ZString dir = absoluteEntry(link).path();
        target = dir + (dir.endsWith(ZLatin1Char('/')) ? ZString() : ZString(ZLatin1Char('/'))) + target;
    }
    return ZFilePathEntry(ZDir::cleanPath(target), ZFilePathEntry::InternalForm());
}

ZByteArray ZNativeFileSystem::fileIdentity(const ZFilePathEntry &entry)
{
    struct stat statBuffer;
    if (entry.isEmpty() || ::stat(entry.nativeFilePath().constData(), &statBuffer) != 0)
        return ZByteArray();
    ZByteArray identity;
    identity.setNum(zulonglong(statBuffer.st_dev), 16);
    identity.append(':');
    identity.append(ZByteArray().setNum(zulonglong(statBuffer.st_ino), 16));
    return identity;
}

uint ZNativeFileSystem::ownerId(const ZFilePathEntry &entry, ZFileMetaData &data,
                                ZAbstractFileEngine::FileOwner owner)
{
    if (!data.knowsAll(ZFileMetaData::OwnerIds))
        readMetaData(entry, data, ZFileMetaData::OwnerIds);
    if (!data.exists())
        return uint(-2);
    return owner == ZAbstractFileEngine::UserOwner ? data.userId() : data.groupId();
}

ZString ZNativeFileSystem::resolveUserName(uint uid)
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size_t(size > 0 ? size : 1024));
    struct passwd entry;
    struct passwd *result = nullptr;
    while (::getpwuid_r(uid_t(uid), &entry, buffer.data(), buffer.size(), &result) == ERANGE)
        buffer.resize(buffer.size() * 2);
    return result ? ZString::fromLocal8Bit(result->pw_name) : ZString();
}

ZString ZNativeFileSystem::resolveGroupName(uint gid)
{
    long size = ::sysconf(_SC_GETGR_R_SIZE_MAX);
    std::vector<char> buffer(size_t(size > 0 ? size : 1024));
    struct group entry;
    struct group *result = nullptr;
    while (::getgrgid_r(gid_t(gid), &entry, buffer.data(), buffer.size(), &result) == ERANGE)
        buffer.resize(buffer.size() * 2);
    return result ? ZString::fromLocal8Bit(result->gr_name) : ZString();
}

ZString ZNativeFileSystem::ownerName(const ZFilePathEntry &entry, ZAbstractFileEngine::FileOwner owner)
{
    ZFileMetaData data;
    return owner == ZAbstractFileEngine::UserOwner ? userOwnerName(entry, data)
                                                   : groupOwnerName(entry, data);
}

ZString ZNativeFileSystem::userOwnerName(const ZFilePathEntry &entry, ZFileMetaData &data)
{
    const uint id = ownerId(entry, data, ZAbstractFileEngine::UserOwner);
    return id == uint(-2) ? ZString() : resolveUserName(id);
}

ZString ZNativeFileSystem::groupOwnerName(const ZFilePathEntry &entry, ZFileMetaData &data)
{
    const uint id = ownerId(entry, data, ZAbstractFileEngine::GroupOwner);
    return id == uint(-2) ? ZString() : resolveGroupName(id);
}

bool ZNativeFileSystem::isDirectoryPath(const ZString &path, bool *existed)
{
    struct stat statBuffer;
    const bool ok = !path.isEmpty() && ::stat(path.toLocal8Bit().constData(), &statBuffer) == 0;
    if (existed)
        *existed = ok;
    return ok && S_ISDIR(statBuffer.st_mode);
}

bool ZNativeFileSystem::makeDirectory(const ZFilePathEntry &entry, bool createParents)
{
    const ZString path = entry.filePath();
    if (path.isEmpty())
        return false;
    if (!createParents)
        return ::mkdir(entry.nativeFilePath().constData(), 0777) == 0;

    const ZString cleaned = ZDir::cleanPath(path);
    // Create each prefix in turn; an existing directory on the way is fine.
    int from = cleaned.startsWith(ZLatin1Char('/')) ? 1 : 0;
    for (;;) {
        const int separator = cleaned.indexOf(ZLatin1Char('/'), from);
        const ZString prefix = separator == -1 ? cleaned : cleaned.left(separator);
        if (!prefix.isEmpty() && ::mkdir(prefix.toLocal8Bit().constData(), 0777) != 0) {
            const int error = errno;
            if ((error != EEXIST && error != EACCES && error != EROFS && error != EPERM)
                || !isDirectoryPath(prefix)) {
                errno = error;
                return false;
            }
            // The whole path existing already is a failure, as it is without parents.
            if (separator == -1)
                return false;
        }
        if (separator == -1)
            return true;
        from = separator + 1;
    }
}

bool ZNativeFileSystem::deleteDirectory(const ZFilePathEntry &entry, bool removeEmptyParents)
{
    const ZString path = entry.filePath();
    if (path.isEmpty())
        return false;
    if (!removeEmptyParents)
        return ::rmdir(entry.nativeFilePath().constData()) == 0;

    ZString dir = ZDir::cleanPath(path);
    bool removedOne = false;
    for (;;) {
        if (dir.isEmpty() || dir == ZLatin1String("/") || dir == ZLatin1String("."))
            return true;
        if (!isDirectoryPath(dir))
            return removedOne;
        if (::rmdir(dir.toLocal8Bit().constData()) != 0)
            return removedOne;
        removedOne = true;
        const int separator = dir.lastIndexOf(ZLatin1Char('/'));
        if (separator <= 0)
            return true;
        dir.truncate(separator);
    }
}

bool ZNativeFileSystem::copyEntry(const ZFilePathEntry &source, const ZFilePathEntry &target,
                                  ZSystemError &error)
{
    const int from = ::open(source.nativeFilePath().constData(), O_RDONLY | O_CLOEXEC);
    if (from < 0) {
        error = ZSystemError(errno, ZSystemError::NativeError);
        return false;
    }
    struct stat statBuffer;
    if (::fstat(from, &statBuffer) != 0 || S_ISDIR(statBuffer.st_mode)) {
        error = ZSystemError(S_ISDIR(statBuffer.st_mode) ? EISDIR : errno, ZSystemError::NativeError);
        retryingClose(from);
        return false;
    }
    // Never overwrites: the target must not exist.
    const int to = ::open(target.nativeFilePath().constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, statBuffer.st_mode & 0777);
    if (to < 0) {
        error = ZSystemError(errno, ZSystemError::NativeError);
        retryingClose(from);
        return false;
    }
    std::vector<char> buffer(1 << 16);
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        ssize_t done = 0;
        while (done < got) {
            const ssize_t put = ::write(to, buffer.data() + done, size_t(got - done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                ok = false;
                break;
            }
            done += put;
        }
        if (!ok)
            break;
    }
    int savedErrno = errno;
    if (::close(to) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    retryingClose(from);
    if (!ok) {
        // A partial copy is worse than none.
        ::unlink(target.nativeFilePath().constData());
        error = ZSystemError(savedErrno, ZSystemError::NativeError);
    }
    return ok;
}

bool ZNativeFileSystem::renameEntry(const ZFilePathEntry &source, const ZFilePathEntry &target,
                                    ZSystemError &error)
{
    const ZByteArray from = source.nativeFilePath();
    const ZByteArray to = target.nativeFilePath();
#if defined(SYS_renameat2)
    // RENAME_NOREPLACE (1): the kernel refuses an existing target atomically.
    if (::syscall(SYS_renameat2, AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), 1u) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) {
        error = ZSystemError(errno, ZSystemError::NativeError);
        return false;
    }
#endif
    // File systems without that flag: check first (racy, but the best there is).
    struct stat statBuffer;
    if (::lstat(to.constData(), &statBuffer) == 0) {
        error = ZSystemError(EEXIST, ZSystemError::NativeError);
        return false;
    }
    if (::rename(from.constData(), to.constData()) == 0)
        return true;
    error = ZSystemError(errno, ZSystemError::NativeError);
    return false;
}

bool ZNativeFileSystem::renameOverwriteEntry(const ZFilePathEntry &source, const ZFilePathEntry &target,
                                             ZSystemError &error)
{
    if (::rename(source.nativeFilePath().constData(), target.nativeFilePath().constData()) == 0)
        return true;
    error = ZSystemError(errno, ZSystemError::NativeError);
    return false;
}

bool ZNativeFileSystem::removeEntry(const ZFilePathEntry &entry, ZSystemError &error)
{
    if (::unlink(entry.nativeFilePath().constData()) == 0)
        return true;
    error = ZSystemError(errno, ZSystemError::NativeError);
    return false;
}

bool ZNativeFileSystem::changePermissions(const ZFilePathEntry &entry, ZFileDevice::Permissions permissions,
                                          ZSystemError &error, ZFileMetaData *data)
{
    const uint bits = uint(permissions);
    // The user bits speak for the calling user, who is taken to be the owner.
    static const struct { uint bits; mode_t mode; } modeMap[] = {
        { 0x4000 | 0x0400, S_IRUSR }, { 0x2000 | 0x0200, S_IWUSR }, { 0x1000 | 0x0100, S_IXUSR },
        { 0x0040, S_IRGRP }, { 0x0020, S_IWGRP }, { 0x0010, S_IXGRP },
        { 0x0004, S_IROTH }, { 0x0002, S_IWOTH }, { 0x0001, S_IXOTH },
    };
    mode_t mode = 0;
    for (const auto &m : modeMap) {
        if (bits & m.bits)
            mode |= m.mode;
    }
    if (::chmod(entry.nativeFilePath().constData(), mode) != 0) {
        error = ZSystemError(errno, ZSystemError::StandardLibraryError);
        return false;
    }
    if (data)
        data->forgetFlags(ZFileMetaData::PermissionFlags);
    return true;
}

bool ZNativeFileSystem::makeLink(const ZFilePathEntry &source, const ZFilePathEntry &target,
                                 ZSystemError &error)
{
    if (::symlink(source.nativeFilePath().constData(), target.nativeFilePath().constData()) == 0)
        return true;
    error = ZSystemError(errno, ZSystemError::NativeError);
    return false;
}

bool ZNativeFileSystem::changeCurrentDirectory(const ZFilePathEntry &entry)
{
    ZFileMetaData data;
    readMetaData(entry, data, ZFileMetaData::MetaDataFlags(ZFileMetaData::ExistsAttr
                                                           | ZFileMetaData::DirectoryKind));
    if (!data.exists() || !data.isDirectory())
        return false;
    return ::chdir(entry.nativeFilePath().constData()) == 0;
}

ZFilePathEntry ZNativeFileSystem::currentDirectory()
{
    std::vector<char> buffer(PATH_MAX + 1);
    while (!::getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE)
            return ZFilePathEntry(rootDirectory(), ZFilePathEntry::NativeForm());
        buffer.resize(buffer.size() * 2);
    }
    return ZFilePathEntry(ZString::fromLocal8Bit(buffer.data()), ZFilePathEntry::NativeForm());
}

ZString ZNativeFileSystem::homeDirectory()
{
    ZString home = ZString::fromLocal8Bit(zgetenv("HOME"));
    if (home.isEmpty() || !isDirectoryPath(home)) {
        struct passwd entry;
        struct passwd *result = nullptr;
        std::vector<char> buffer(4096);
        if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result
            && isDirectoryPath(ZString::fromLocal8Bit(result->pw_dir)))
            home = ZString::fromLocal8Bit(result->pw_dir);
        else
            home = rootDirectory();
    }
    return ZDir::cleanPath(ZDir::fromNativeSeparators(home));
}

ZString ZNativeFileSystem::rootDirectory()
{
    return ZString(ZLatin1Char('/'));
}

ZString ZNativeFileSystem::tempDirectory()
{
    ZString temp = ZString::fromLocal8Bit(zgetenv("TMPDIR"));
    if (temp.isEmpty())
        temp = ZLatin1String("/tmp");
    return ZDir::cleanPath(ZDir::fromNativeSeparators(temp));
}
