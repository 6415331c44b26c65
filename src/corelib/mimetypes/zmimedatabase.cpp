// The MIME type database: the process-wide object, provider choice and the look-ups that
// combine file-name globs with content.

#include "corelib/mimetypes/zmimedatabase_p.h"

#include "corelib/mimetypes/zmimebinaryprovider_p.h"
#include "corelib/io/zbuffer.h"
#include "corelib/io/zfile.h"
#include "corelib/io/zfileinfo.h"
#include "corelib/io/zurl.h"
#include "corelib/thread/zatomic.h"
#include "corelib/tools/zset.h"

#include <cstdlib>

namespace {

enum { NotCreated = 0, Created = -1, Destroyed = -2 };

ZBasicAtomicInt guard(NotCreated);
ZBasicMutex creationLock;
ZMimeDatabasePrivate *theInstance = nullptr;

void destroyInstance()
{
    delete theInstance;
    theInstance = nullptr;
    guard.storeRelease(Destroyed);
}

const int PeekSize = 16384;

} // namespace

ZMimeDatabasePrivate::ZMimeDatabasePrivate()
    : m_defaultMimeType(ZString::fromLatin1("application/octet-stream"))
{
}

ZMimeDatabasePrivate::~ZMimeDatabasePrivate()
{
    delete m_provider;
}

ZMimeDatabasePrivate *ZMimeDatabasePrivate::instance()
{
    int state = guard.loadAcquire();
    if (state == NotCreated) {
        creationLock.lock();
        if (guard.loadAcquire() == NotCreated) {
            theInstance = new ZMimeDatabasePrivate;
            std::atexit(destroyInstance);
            guard.storeRelease(Created);
        }
        creationLock.unlock();
        state = guard.loadAcquire();
    }
    return state == Created ? theInstance : nullptr;
}

ZMimeProviderBase *ZMimeDatabasePrivate::provider()
{
    if (!m_provider) {
        // The binary provider declines, whatever caches the data locations hold, so the
        // XML definitions serve.
        ZMimeProviderBase *binary = new ZMimeBinaryProvider(this);
        if (binary->isValid()) {
            m_provider = binary;
        } else {
            delete binary;
            m_provider = new ZMimeXMLProvider(this);
        }
    }
    return m_provider;
}

void ZMimeDatabasePrivate::replaceProvider(ZMimeProviderBase *theProvider)
{
    delete m_provider;
    m_provider = theProvider;
}

ZMimeType ZMimeDatabasePrivate::mimeTypeForName(const ZString &nameOrAlias)
{
    return provider()->mimeTypeForName(provider()->nameForAlias(nameOrAlias));
}

ZStringList ZMimeDatabasePrivate::globMatchesForFileName(const ZString &fileName, ZString *foundSuffix)
{
    if (fileName.endsWith(ZLatin1Char('/')))
        return ZStringList() << ZString::fromLatin1("inode/directory");
    return provider()->mimeTypeNamesForFileName(ZFileInfo(fileName).fileName(), foundSuffix);
}

bool ZMimeDatabasePrivate::looksLikeText(const ZByteArray &data)
{
    const uchar *p = reinterpret_cast<const uchar *>(data.constData());
    const int size = data.size();
    if (size >= 2 && ((p[0] == 0xFE && p[1] == 0xFF) || (p[0] == 0xFF && p[1] == 0xFE)))
        return true;
    const int n = size < 32 ? size : 32;
    for (int i = 0; i < n; ++i) {
        if (p[i] < 0x20 && p[i] != 0x09 && p[i] != 0x0A && p[i] != 0x0D)
            return false;
    }
    return true;
}

ZMimeType ZMimeDatabasePrivate::mimeTypeForContent(const ZByteArray &data, int *accuracyPtr)
{
    if (data.isEmpty()) {
        *accuracyPtr = 100;
        return mimeTypeForName(ZString::fromLatin1("application/x-zerosize"));
    }
    *accuracyPtr = 0;
    const ZMimeType candidate = provider()->mimeTypeForData(data, accuracyPtr);
    if (candidate.isValid())
        return candidate;
    if (looksLikeText(data)) {
        *accuracyPtr = 5;
        return mimeTypeForName(ZString::fromLatin1("text/plain"));
    }
    return mimeTypeForName(defaultMimeType());
}

ZMimeType ZMimeDatabasePrivate::mimeTypeForNameAndContent(const ZString &fileName, ZIODevice *device,
                                                          int *accuracyPtr)
{
    *accuracyPtr = 0;
    ZStringList candidates = globMatchesForFileName(fileName);
    if (candidates.size() == 1) {
        *accuracyPtr = 100;
        const ZMimeType mime = mimeTypeForName(candidates.at(0));
        if (mime.isValid())
            return mime;
        candidates.clear();
    }

    if (device->isOpen()) {
        const ZByteArray data = device->peek(PeekSize);
        int magicAccuracy = 0;
        const ZMimeType candidateByData = mimeTypeForContent(data, &magicAccuracy);
        if (candidateByData.isValid() && magicAccuracy > 0) {
            const ZString sniffedMime = candidateByData.name();
            for (const ZString &m : candidates) {
                if (inherits(m, sniffedMime)) {
                    *accuracyPtr = 100;
                    return mimeTypeForName(m);
                }
            }
            *accuracyPtr = magicAccuracy;
            return candidateByData;
        }
    }

    if (candidates.size() > 1) {
        *accuracyPtr = 20;
        candidates.sort(Zo::CaseSensitive);
        const ZMimeType mime = mimeTypeForName(candidates.at(0));
        if (mime.isValid())
            return mime;
    }
    return mimeTypeForName(defaultMimeType());
}

ZList<ZMimeType> ZMimeDatabasePrivate::allMimeTypes()
{
    return provider()->allMimeTypes();
}

bool ZMimeDatabasePrivate::inherits(const ZString &mime, const ZString &parent)
{
    const ZString resolvedParent = provider()->nameForAlias(parent);
    // The visited set ends the walk on cyclic definitions.
    ZSet<ZString> visited;
    ZStringList toCheck;
    toCheck.append(mime);
    while (!toCheck.isEmpty()) {
        const ZString current = toCheck.takeLast();
        if (current == resolvedParent)
            return true;
        if (visited.contains(current))
            continue;
        visited.insert(current);
        toCheck += provider()->parentMimeTypes(current);
    }
    return false;
}

ZStringList ZMimeDatabasePrivate::allAncestors(const ZString &mime)
{
    // Breadth by level per parent, as the recursive collection: a parent's own new
    // parents follow it. Names already expanded are not expanded again, so a cycle ends.
    ZStringList result;
    ZSet<ZString> expanded;
    struct Walker {
        ZMimeDatabasePrivate *db;
        ZStringList &result;
        ZSet<ZString> &expanded;
        void collect(const ZString &name)
        {
            if (expanded.contains(name))
                return;
            expanded.insert(name);
            const ZStringList parents = db->provider()->parentMimeTypes(name);
            for (const ZString &p : parents) {
                if (!result.contains(p))
                    result.append(p);
            }
            for (const ZString &p : parents)
                collect(p);
        }
    };
    Walker walker{this, result, expanded};
    walker.collect(mime);
    return result;
}

// ---- public handle ----

ZMimeDatabase::ZMimeDatabase()
    : d(ZMimeDatabasePrivate::instance())
{
}

ZMimeDatabase::~ZMimeDatabase()
{
    d = nullptr;
}

ZMimeType ZMimeDatabase::mimeTypeForName(const ZString &nameOrAlias) const
{
    ZMutexLocker locker(&d->mutex);
    return d->mimeTypeForName(nameOrAlias);
}

ZMimeType ZMimeDatabase::mimeTypeForFile(const ZFileInfo &fileInfo, MatchMode mode) const
{
    ZMutexLocker locker(&d->mutex);
    if (fileInfo.isDir())
        return d->mimeTypeForName(ZString::fromLatin1("inode/directory"));

    ZFile file(fileInfo.absoluteFilePath());
    switch (mode) {
    case MatchNameAndContent: {
        file.open(ZIODevice::ReadOnly); // a file that does not open is judged by its name
        int accuracy = 0;
        return d->mimeTypeForNameAndContent(fileInfo.absoluteFilePath(), &file, &accuracy);
    }
    case MatchNameOnly:
        locker.unlock();
        return mimeTypeForFile(fileInfo.absoluteFilePath(), MatchNameOnly);
    case MatchContentOnly:
        if (file.open(ZIODevice::ReadOnly)) {
            locker.unlock();
            return mimeTypeForData(&file);
        }
        return d->mimeTypeForName(d->defaultMimeType());
    }
    Z_ASSERT_X(false, "ZMimeDatabase::mimeTypeForFile", "invalid match mode");
    return d->mimeTypeForName(d->defaultMimeType());
}

ZMimeType ZMimeDatabase::mimeTypeForFile(const ZString &fileName, MatchMode mode) const
{
    if (mode != MatchNameOnly)
        return mimeTypeForFile(ZFileInfo(fileName), mode);

    ZMutexLocker locker(&d->mutex);
    ZStringList matches = d->globMatchesForFileName(fileName);
    if (matches.isEmpty())
        return d->mimeTypeForName(d->defaultMimeType());
    matches.sort(Zo::CaseSensitive);
    return d->mimeTypeForName(matches.at(0));
}

ZList<ZMimeType> ZMimeDatabase::mimeTypesForFileName(const ZString &fileName) const
{
    ZMutexLocker locker(&d->mutex);
    ZStringList matches = d->globMatchesForFileName(fileName);
    matches.sort(Zo::CaseSensitive);
    ZList<ZMimeType> result;
    for (const ZString &m : matches)
        result.append(d->mimeTypeForName(m));
    return result;
}

ZString ZMimeDatabase::suffixForFileName(const ZString &fileName) const
{
    ZMutexLocker locker(&d->mutex);
    ZString foundSuffix;
    d->globMatchesForFileName(fileName, &foundSuffix);
    return foundSuffix;
}

ZMimeType ZMimeDatabase::mimeTypeForData(const ZByteArray &data) const
{
    ZMutexLocker locker(&d->mutex);
    int accuracy = 0;
    return d->mimeTypeForContent(data, &accuracy);
}

ZMimeType ZMimeDatabase::mimeTypeForData(ZIODevice *device) const
{
    ZMutexLocker locker(&d->mutex);
    const bool openedHere = !device->isOpen() && device->open(ZIODevice::ReadOnly);
    if (!device->isOpen())
        return d->mimeTypeForName(d->defaultMimeType());
    int accuracy = 0;
    const ZMimeType result = d->mimeTypeForContent(device->peek(PeekSize), &accuracy);
    if (openedHere)
        device->close();
    return result;
}

ZMimeType ZMimeDatabase::mimeTypeForUrl(const ZUrl &url) const
{
    if (url.isLocalFile())
        return mimeTypeForFile(url.toLocalFile(), MatchNameAndContent);
    if (url.scheme().startsWith(ZLatin1String("http")))
        return mimeTypeForName(d->defaultMimeType());
    return mimeTypeForFile(url.path(ZUrl::FullyDecoded), MatchNameOnly);
}

ZMimeType ZMimeDatabase::mimeTypeForFileNameAndData(const ZString &fileName, ZIODevice *device) const
{
    ZMutexLocker locker(&d->mutex);
    const bool openedHere = !device->isOpen() && device->open(ZIODevice::ReadOnly);
    int accuracy = 0;
    const ZMimeType result = d->mimeTypeForNameAndContent(fileName, device, &accuracy);
    if (openedHere)
        device->close();
    return result;
}

ZMimeType ZMimeDatabase::mimeTypeForFileNameAndData(const ZString &fileName, const ZByteArray &data) const
{
    ZMutexLocker locker(&d->mutex);
    ZBuffer buffer(const_cast<ZByteArray *>(&data));
    buffer.open(ZIODevice::ReadOnly);
    int accuracy = 0;
    return d->mimeTypeForNameAndContent(fileName, &buffer, &accuracy);
}

ZList<ZMimeType> ZMimeDatabase::allMimeTypes() const
{
    ZMutexLocker locker(&d->mutex);
    return d->allMimeTypes();
}
