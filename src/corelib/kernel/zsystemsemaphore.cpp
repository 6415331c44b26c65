#include "corelib/kernel/zsystemsemaphore.h"
#include "corelib/kernel/zsystemsemaphore_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/text/zbytearray.h"
#include "corelib/tools/zcryptographichash.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>

ZString zt_makePlatformSafeKey(const ZString &key, const char *prefix)
{
    if (key.isEmpty())
        return ZString();
    ZString result = ZString::fromLatin1(prefix);
    for (int i = 0; i < key.size(); ++i) {
        const ushort c = key.at(i).unicode();
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            result += key.at(i);
    }
    const ZByteArray digest = ZCryptographicHash::hash(key.toUtf8(), ZCryptographicHash::AlgorithmSha1);
    static const char hexDigits[] = "0123456789abcdef";
    for (int i = 0; i < digest.size(); ++i) {
        const uchar b = uchar(digest.at(i));
        result += ZLatin1Char(hexDigits[b >> 4]);
        result += ZLatin1Char(hexDigits[b & 0xf]);
    }
    return result;
}

namespace {
ZString semaphoreText(const char *text)
{
    return ZCoreApplication::translate("ZSystemSemaphore", text);
}

ZByteArray posixName(const ZString &fileName)
{
    return ZByteArray("/").append(fileName.toUtf8());
}
} // namespace

void ZSystemSemaphorePrivate::setErrorString(const char *function, int code)
{
    if (code == 0)
        return;
    const ZString op = ZString::fromLatin1(function);
    switch (code) {
    case ENOMEM:
    case ENOSPC:
    case EMFILE:
    case ENFILE:
        errorString = semaphoreText("%1: out of resources").arg(op);
        error = ZSystemSemaphore::OutOfResources;
        break;
    case EACCES:
    case EPERM:
        errorString = semaphoreText("%1: permission denied").arg(op);
        error = ZSystemSemaphore::PermissionDenied;
        break;
    case EEXIST:
        errorString = semaphoreText("%1: already exists").arg(op);
        error = ZSystemSemaphore::AlreadyExists;
        break;
    case ENOENT:
        errorString = semaphoreText("%1: does not exist").arg(op);
        error = ZSystemSemaphore::NotFound;
        break;
    default:
        errorString = semaphoreText("%1: unknown error %2").arg(op).arg(code);
        error = ZSystemSemaphore::UnknownError;
        break;
    }
}

sem_t *ZSystemSemaphorePrivate::handle(ZSystemSemaphore::AccessMode mode)
{
    if (key.isEmpty())
        return nullptr;
    if (semaphore)
        return semaphore;

    const ZByteArray name = posixName(fileName);
    // Named semaphores outlive their processes here: Create starts from a fresh one.
    if (mode == ZSystemSemaphore::Create)
        sem_unlink(name.constData());
    sem_t *s = sem_open(name.constData(), O_CREAT | O_EXCL, 0600, unsigned(initialValue));
    if (s == SEM_FAILED && errno == EEXIST)
        s = sem_open(name.constData(), 0);
    // Only a Create owner removes the name: removing a name another object still uses would
    // let the next opener make a second, unrelated semaphore under it.
    createdSemaphore = (s != SEM_FAILED && mode == ZSystemSemaphore::Create);
    if (s == SEM_FAILED) {
        setErrorString("ZSystemSemaphore::handle", errno);
        return nullptr;
    }
    semaphore = s;
    return semaphore;
}

void ZSystemSemaphorePrivate::cleanHandle()
{
    if (semaphore) {
        sem_close(semaphore);
        semaphore = nullptr;
        if (createdSemaphore)
            sem_unlink(posixName(fileName).constData());
    }
    createdSemaphore = false;
}

bool ZSystemSemaphorePrivate::modifySemaphore(int count)
{
    if (!handle())
        return false;
    if (count > 0) {
        for (int i = 0; i < count; ++i) {
            if (sem_post(semaphore) != 0) {
                setErrorString("ZSystemSemaphore::modifySemaphore", errno);
                return false;
            }
        }
    } else {
        int rc;
        do {
            rc = sem_wait(semaphore);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            setErrorString("ZSystemSemaphore::modifySemaphore", errno);
            return false;
        }
    }
    error = ZSystemSemaphore::NoError;
    errorString.clear();
    return true;
}

ZSystemSemaphore::ZSystemSemaphore(const ZString &key, int initialValue, AccessMode mode)
    : d(new ZSystemSemaphorePrivate)
{
    setKey(key, initialValue, mode);
}

ZSystemSemaphore::~ZSystemSemaphore()
{
    d->cleanHandle();
}

void ZSystemSemaphore::setKey(const ZString &key, int initialValue, AccessMode mode)
{
    if (key == d->key && mode == Open)
        return;
    d->error = NoError;
    d->errorString.clear();
    d->cleanHandle();
    d->key = key;
    d->initialValue = initialValue;
    d->fileName = zt_makePlatformSafeKey(key, "zipc_systemsem_");
    d->handle(mode);
}

ZString ZSystemSemaphore::key() const
{
    return d->key;
}

bool ZSystemSemaphore::acquire()
{
    return d->modifySemaphore(-1);
}

bool ZSystemSemaphore::release(int n)
{
    if (n == 0)
        return true;
    if (n < 0) {
        zWarning("ZSystemSemaphore::release: n is negative.");
        return false;
    }
    return d->modifySemaphore(n);
}

ZSystemSemaphore::SystemSemaphoreError ZSystemSemaphore::error() const
{
    return d->error;
}

ZString ZSystemSemaphore::errorString() const
{
    return d->errorString;
}
