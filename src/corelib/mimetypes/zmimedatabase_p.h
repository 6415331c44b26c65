#ifndef ZMIMEDATABASE_P_H
#define ZMIMEDATABASE_P_H

// The one process-wide database object. Every public look-up, and every ZMimeType
// accessor that reaches the provider, holds `mutex` while it works with the provider;
// the mutex is not recursive, so nothing below takes it.

#include "corelib/mimetypes/zmimedatabase.h"
#include "corelib/mimetypes/zmimeprovider_p.h"
#include "corelib/thread/zmutex.h"

class ZIODevice;

class Z_CORE_EXPORT ZMimeDatabasePrivate
{
public:
    ZMimeDatabasePrivate();
    ~ZMimeDatabasePrivate();

    // Null once the object was destroyed at exit.
    static ZMimeDatabasePrivate *instance();

    ZMimeProviderBase *provider();
    // Takes ownership; tests use it to put a provider on chosen definitions.
    void replaceProvider(ZMimeProviderBase *theProvider);

    ZString defaultMimeType() const { return m_defaultMimeType; }

    ZMimeType mimeTypeForName(const ZString &nameOrAlias);
    ZStringList globMatchesForFileName(const ZString &fileName, ZString *foundSuffix = nullptr);
    ZMimeType mimeTypeForContent(const ZByteArray &data, int *accuracyPtr);
    ZMimeType mimeTypeForNameAndContent(const ZString &fileName, ZIODevice *device, int *accuracyPtr);
    ZList<ZMimeType> allMimeTypes();
    bool inherits(const ZString &mime, const ZString &parent);
    // Every ancestor once; stops on cyclic definitions.
    ZStringList allAncestors(const ZString &mime);

    static bool looksLikeText(const ZByteArray &data);

    ZMutex mutex;

private:
    ZMimeProviderBase *m_provider = nullptr;
    const ZString m_defaultMimeType;

    Z_DISABLE_COPY(ZMimeDatabasePrivate)
};

#endif // ZMIMEDATABASE_P_H
