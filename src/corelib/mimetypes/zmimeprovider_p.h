#ifndef ZMIMEPROVIDER_P_H
#define ZMIMEPROVIDER_P_H

// The source of MIME definitions behind the database. The database asks a binary cache
// provider first and falls back to the XML provider. Providers have no lock of their own:
// callers hold the database's mutex (ZMimeDatabasePrivate::mutex).

#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"
#include "corelib/text/zstringlist.h"
#include "corelib/tools/zelapsedtimer.h"
#include "corelib/tools/zlist.h"

class ZMimeDatabasePrivate;
class ZMimeType;
class ZMimeTypePrivate;

// Least number of seconds between two checks of the definition files for changes.
Z_CORE_EXPORT extern int zmime_secondsBetweenChecks;

class Z_CORE_EXPORT ZMimeProviderBase
{
public:
    explicit ZMimeProviderBase(ZMimeDatabasePrivate *db);
    virtual ~ZMimeProviderBase();

    virtual bool isValid() = 0;
    virtual ZMimeType mimeTypeForName(const ZString &name) = 0;
    virtual ZStringList mimeTypeNamesForFileName(const ZString &fileName,
                                                 ZString *foundSuffix = nullptr) = 0;
    virtual ZStringList parentMimeTypes(const ZString &mime) = 0;
    virtual ZString nameForAlias(const ZString &name) = 0;
    virtual ZStringList aliasesForName(const ZString &name) = 0;
    // Only priorities above *accuracyPtr count; the winner's priority is written back.
    virtual ZMimeType mimeTypeForData(const ZByteArray &data, int *accuracyPtr) = 0;
    virtual ZList<ZMimeType> allMimeTypes() = 0;
    virtual void loadMimeTypePrivate(ZMimeTypePrivate &) {}
    virtual void loadIconName(ZMimeTypePrivate &) {}
    virtual void loadGenericIconName(ZMimeTypePrivate &) {}

    // True at most once per zmime_secondsBetweenChecks; timed by the monotonic clock so a
    // clock set back cannot stop the checks.
    bool isCheckDue();

    ZMimeDatabasePrivate *m_db;

protected:
    ZElapsedTimer m_lastCheck;

private:
    Z_DISABLE_COPY(ZMimeProviderBase)
};

// The parent a type has when its definitions declare none: text/plain for text types,
// application/octet-stream for ordinary file types, else empty.
Z_CORE_EXPORT ZString zmime_implicitParent(const ZString &mime);

#endif // ZMIMEPROVIDER_P_H
