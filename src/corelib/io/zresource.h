#ifndef ZRESOURCE_H
#define ZRESOURCE_H

// Read-only files compiled into libraries or registered at run time, named by paths that
// begin with ":". A ZResource looks its path up lazily and keeps the collections that
// know it alive while it exists.

#include "corelib/global/zglobal.h"
#include "corelib/text/zlocale.h"
#include "corelib/text/zstring.h"
#include "corelib/text/zstringlist.h"

class ZResourcePrivate;

class Z_CORE_EXPORT ZResource
{
public:
    // The locale is the default locale at construction time.
    explicit ZResource(const ZString &file = ZString());
    // Chooses among the locale variants of a file by language and country.
    ZResource(const ZString &file, ZLocale::Language language, ZLocale::Country country);
    ~ZResource();

    ZResource(const ZResource &) = delete;
    ZResource &operator=(const ZResource &) = delete;

    void setFileName(const ZString &file);
    ZString fileName() const;
    ZString absoluteFilePath() const;

    void setLocale(ZLocale::Language language, ZLocale::Country country);
    ZLocale::Language language() const;
    ZLocale::Country country() const;

    bool isValid() const;
    bool isCompressed() const;
    // Stored bytes: still compressed for a compressed file.
    zint64 size() const;
    const uchar *data() const;

    // Collections in the "zres" form, mounted under an absolute path or at the top.
    static bool registerResource(const ZString &fileName, const ZString &mountPath = ZString());
    static bool unregisterResource(const ZString &fileName, const ZString &mountPath = ZString());
    // The buffer is used in place and must outlive the registration.
    static bool registerResource(const uchar *data, const ZString &mountPath = ZString());
    static bool unregisterResource(const uchar *data, const ZString &mountPath = ZString());

    // Relative names are tried under each search path, newest first.
    static void addSearchPath(const ZString &path);
    static ZStringList searchPaths();

protected:
    friend class ZResourceFileEngine;
    friend class ZResourceFileEngineIterator;
    bool isDir() const;
    bool isFile() const { return !isDir(); }
    ZStringList children() const;

private:
    ZResourcePrivate *d_ptr;
};

// Called by compiled-in collections from their static initialisers and destructors.
Z_CORE_EXPORT bool zRegisterResourceData(int version, const unsigned char *tree,
                                         const unsigned char *names, const unsigned char *payload);
Z_CORE_EXPORT bool zUnregisterResourceData(int version, const unsigned char *tree,
                                           const unsigned char *names, const unsigned char *payload);

#endif // ZRESOURCE_H
