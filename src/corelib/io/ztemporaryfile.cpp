#include "corelib/io/ztemporaryfile_p.h"

#include "corelib/io/zdir.h"
#include "corelib/io/zfilesystemengine_p.h"
#include "corelib/io/zfilesystementry_p.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zsystemerror_p.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>

void zTemporaryRandomBytes(void *buffer, size_t length)
{
    unsigned char *p = static_cast<unsigned char *>(buffer);
    while (length) {
        const ssize_t got = ::getrandom(p, length, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            // No kernel source (very old kernel, seccomp): fall back to the device.
            std::random_device rd;
            while (length) {
                *p++ = static_cast<unsigned char>(rd());
                --length;
            }
            return;
        }
        p += got;
        length -= size_t(got);
    }
}

ZString zTemporaryDefaultTemplate(const ZString &suffix)
{
    ZString baseName = ZCoreApplication::applicationName();
    if (baseName.isEmpty())
        baseName = ZLatin1String("zo_temp");
    return ZDir::tempPath() + ZLatin1Char('/') + baseName + suffix;
}

// Advances one placeholder character; true when the next one to the right must advance too.
static bool advanceNameChar(char &ch)
{
    if (ch >= '0' && ch <= '9') {
        ch = 'a';
    } else if (ch == 'z') {
        ch = 'A';
    } else if (ch == 'Z') {
        ch = 'a';
        return true;
    } else {
        ++ch;
    }
    return false;
}

int zCreateUniqueFile(ZByteArray &path, int pos, int length, ZSystemError &error)
{
    Z_ASSERT(length >= 6 && pos >= 0 && pos + length <= path.size());
    char *const placeholderStart = path.data() + pos;
    char *const placeholderEnd = placeholderStart + length;

    // The process id's last digits end the name, the rest is random letters.
    char *rIter = placeholderEnd;
    zint64 pid = ZCoreApplication::applicationPid();
    while (rIter != placeholderStart && pid) {
        *--rIter = char('0' + pid % 10);
        pid /= 10;
    }
    const int letters = int(rIter - placeholderStart);
    if (letters > 0) {
        unsigned char random[64];
        int used = int(sizeof(random));
        while (rIter != placeholderStart) {
            if (used == int(sizeof(random))) {
                zTemporaryRandomBytes(random, sizeof(random));
                used = 0;
            }
            // Rejection keeps the 52 letters equally likely.
            const unsigned char v = random[used++];
            if (v >= 52 * 4)
                continue;
            const int c = v % 52;
            *--rIter = char(c < 26 ? 'A' + c : 'a' + (c - 26));
        }
    }

    for (;;) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd != -1)
            return fd;

        const int err = errno;
        if (err == EINTR)
            continue;
        bool taken = err == EEXIST;
        if (err == EACCES) {
            // A refused access on an existing name means the name is taken; on a
            // missing one it is a real failure (an unwritable directory).
            struct stat st;
            taken = ::lstat(path.constData(), &st) == 0;
        }
        if (!taken) {
            error = ZSystemError(err, ZSystemError::NativeError);
            return -1;
        }

        char *iter = placeholderStart;
        while (advanceNameChar(*iter)) {
            if (++iter == placeholderEnd) {
                error = ZSystemError(err, ZSystemError::NativeError);
                return -1;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------
// ZTemporaryFileEngine

static inline ZFSFileEnginePrivate *fsPrivate(ZAbstractFileEnginePrivate *d)
{
    return static_cast<ZFSFileEnginePrivate *>(d);
}

ZTemporaryFileEngine::ZTemporaryFileEngine(const ZString &file, bool fileIsTemplate)
    : filePathIsTemplate(fileIsTemplate), filePathWasTemplate(fileIsTemplate)
{
    fsPrivate(d_ptr)->fileEntry = ZFilePathEntry(file);
    if (!fileIsTemplate)
        ZFSFileEngine::setFileName(file);
}

ZTemporaryFileEngine::~ZTemporaryFileEngine()
{
    if (isReallyOpen())
        ZFSFileEngine::close();
}

bool ZTemporaryFileEngine::isReallyOpen() const
{
    const ZFSFileEnginePrivate *d = fsPrivate(d_ptr);
    return d->fh || d->fd != -1 || d->nativeHandle != -1;
}

void ZTemporaryFileEngine::setEngineTemplate(const ZString &templateName)
{
    if (filePathIsTemplate)
        fsPrivate(d_ptr)->fileEntry = ZFilePathEntry(templateName);
}

void ZTemporaryFileEngine::setFileName(const ZString &file)
{
    if (isReallyOpen())
        ZFSFileEngine::close();
    ZFSFileEngine::setFileName(file);
}

// Finds the last run of at least six 'X' scanning backwards; with stopAtSlash the scan
// ends at a '/', so a run in a directory name does not count. Returns the run's length
// (0 when there is none) and its start in start.
template <typename Char, typename Str>
static int findPlaceholder(const Str &text, int size, bool stopAtSlash, int &start)
{
    int count = 0;
    for (int i = size - 1; i >= 0; --i) {
        const Char c = text[i];
        if (c == Char('X')) {
            ++count;
            continue;
        }
        if (count >= 6) {
            start = i + 1;
            return count;
        }
        if (stopAtSlash && c == Char('/'))
            return 0;
        count = 0;
    }
    start = 0;
    return count >= 6 ? count : 0;
}

bool ZTemporaryFileEngine::open(ZIODevice::OpenMode openMode)
{
    ZFSFileEnginePrivate *d = fsPrivate(d_ptr);
    Z_ASSERT(!isReallyOpen());

    openMode |= ZIODevice::ReadOnly | ZIODevice::WriteOnly;
    if (!filePathIsTemplate)
        return ZFSFileEngine::open(openMode);

    ZString templ = d->fileEntry.filePath();
    int start = 0;
    if (findPlaceholder<ZChar>(templ, templ.size(), true, start) == 0)
        templ.append(ZLatin1String(".XXXXXX"));

    const ZFilePathEntry absolute = ZNativeFileSystem::absoluteEntry(ZFilePathEntry(templ));
    ZByteArray native = absolute.nativeFilePath();
    const int length = findPlaceholder<char>(native.constData(), native.size(), false, start);

    ZSystemError error;
    const int fd = zCreateUniqueFile(native, start, length, error);
    if (fd == -1) {
        setError(ZFileDevice::OpenFailed, error.toString());
        return false;
    }

    d->init();
    d->fileEntry = ZFilePathEntry(ZFile::decodeName(native), ZFilePathEntry::NativeForm());
    d->nativeHandle = fd;
    d->openMode = openMode;
    d->metaData.forgetAll();
    filePathIsTemplate = false;
    return true;
}

bool ZTemporaryFileEngine::close()
{
    // The file stays open so that its name stays taken; only the position goes back.
    seek(0);
    setError(ZFileDevice::UnspecifiedFailure, ZString());
    return true;
}

bool ZTemporaryFileEngine::remove()
{
    ZFSFileEnginePrivate *d = fsPrivate(d_ptr);
    if (isReallyOpen())
        ZFSFileEngine::close();
    if (ZFSFileEngine::remove()) {
        d->fileEntry.clear();
        filePathIsTemplate = filePathWasTemplate;
        return true;
    }
    return false;
}

bool ZTemporaryFileEngine::rename(const ZString &newName)
{
    if (isReallyOpen())
        ZFSFileEngine::close();
    return ZFSFileEngine::rename(newName);
}

bool ZTemporaryFileEngine::renameOverwrite(const ZString &newName)
{
    if (isReallyOpen())
        ZFSFileEngine::close();
    return ZFSFileEngine::renameOverwrite(newName);
}

// ---------------------------------------------------------------------------------------
// ZTemporaryFilePrivate

ZTemporaryFilePrivate::ZTemporaryFilePrivate() = default;

ZTemporaryFilePrivate::~ZTemporaryFilePrivate() = default;

ZAbstractFileEngine *ZTemporaryFilePrivate::ensureEngine() const
{
    if (!fileEngine) {
        if (fileName.isEmpty())
            fileEngine = new ZTemporaryFileEngine(templateName, true);
        else
            fileEngine = new ZTemporaryFileEngine(fileName, false);
    }
    return fileEngine;
}

// ---------------------------------------------------------------------------------------
// ZTemporaryFile

ZTemporaryFile::ZTemporaryFile() : ZFile(*new ZTemporaryFilePrivate, nullptr)
{
    Z_D(ZTemporaryFile);
    d->templateName = zTemporaryDefaultTemplate(ZLatin1String(".XXXXXX"));
}

ZTemporaryFile::ZTemporaryFile(const ZString &templateName) : ZFile(*new ZTemporaryFilePrivate, nullptr)
{
    Z_D(ZTemporaryFile);
    d->templateName = templateName;
}

ZTemporaryFile::ZTemporaryFile(ZObject *parent) : ZFile(*new ZTemporaryFilePrivate, parent)
{
    Z_D(ZTemporaryFile);
    d->templateName = zTemporaryDefaultTemplate(ZLatin1String(".XXXXXX"));
}

ZTemporaryFile::ZTemporaryFile(const ZString &templateName, ZObject *parent)
    : ZFile(*new ZTemporaryFilePrivate, parent)
{
    Z_D(ZTemporaryFile);
    d->templateName = templateName;
}

ZTemporaryFile::~ZTemporaryFile()
{
    Z_D(ZTemporaryFile);
    close();
    if (!d->fileName.isEmpty() && d->autoRemove)
        remove();
}

bool ZTemporaryFile::autoRemove() const
{
    Z_D(const ZTemporaryFile);
    return d->autoRemove;
}

void ZTemporaryFile::setAutoRemove(bool b)
{
    Z_D(ZTemporaryFile);
    d->autoRemove = b;
}

ZString ZTemporaryFile::fileName() const
{
    Z_D(const ZTemporaryFile);
    if (d->fileName.isEmpty())
        return ZString();
    return d->ensureEngine()->fileName(ZAbstractFileEngine::PlainName);
}

ZString ZTemporaryFile::fileTemplate() const
{
    Z_D(const ZTemporaryFile);
    return d->templateName;
}

void ZTemporaryFile::setFileTemplate(const ZString &name)
{
    Z_D(ZTemporaryFile);
    d->templateName = name;
    if (d->fileEngine)
        static_cast<ZTemporaryFileEngine *>(d->fileEngine)->setEngineTemplate(name);
}

bool ZTemporaryFile::open(OpenMode flags)
{
    Z_D(ZTemporaryFile);
    if (!d->fileName.isEmpty()) {
        if (static_cast<ZTemporaryFileEngine *>(d->ensureEngine())->isReallyOpen()) {
            setOpenMode(flags);
            return true;
        }
    }

    if (ZFile::open(flags)) {
        d->fileName = d->fileEngine->fileName(ZAbstractFileEngine::PlainName);
        return true;
    }
    return false;
}

ZTemporaryFile *ZTemporaryFile::createNativeFile(ZFile &file)
{
    ZAbstractFileEngine *engine = file.d_func()->ensureEngine();
    if (!engine)
        return nullptr;
    if (engine->fileFlags(ZAbstractFileEngine::StateBits) & ZAbstractFileEngine::OnLocalDisk)
        return nullptr; // already native

    const bool wasOpen = file.isOpen();
    zint64 oldPos = 0;
    if (!wasOpen) {
        if (!file.open(ZIODevice::ReadOnly))
            return nullptr;
    } else {
        oldPos = file.pos();
    }

    // Every step is checked: a partial copy must not pass for the file.
    ZTemporaryFile *ret = new ZTemporaryFile;
    bool ok = ret->open() && file.seek(0);
    if (ok) {
        char buffer[1024];
        for (;;) {
            const zint64 len = file.read(buffer, sizeof(buffer));
            if (len < 0) {
                ok = false;
                break;
            }
            if (len == 0)
                break;
            if (ret->write(buffer, len) != len) {
                ok = false;
                break;
            }
        }
        ok = ok && ret->flush() && ret->seek(0);
    }

    if (!wasOpen)
        file.close();
    else
        file.seek(oldPos);

    if (!ok) {
        delete ret;
        return nullptr;
    }
    return ret;
}
