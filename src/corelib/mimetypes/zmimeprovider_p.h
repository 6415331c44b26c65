#ifndef ZMIMEPROVIDER_P_H
#define ZMIMEPROVIDER_P_H

// The source of MIME definitions behind the database. The database asks a binary cache
// provider first and falls back to the XML provider. Providers have no lock of their own:
// callers hold the database's mutex (ZMimeDatabasePrivate::mutex).

#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"
#include "corelib/text/zstringlist.h"
#include "corelib/time/zelapsedtimer.h"
#include "corelib/tools/zhash.h"
#include "corelib/tools/zlist.h"
#include "corelib/mimetypes/zmimeglobpattern_p.h"
#include "corelib/mimetypes/zmimemagicrulematcher_p.h"
#include "corelib/mimetypes/zmimetype.h"
#include "corelib/mimetypes/zmimetypeparser_p.h"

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

    // The parent a type has when its definitions declare none: text/plain for text types,
    // application/octet-stream for ordinary file types, else empty.
    static ZString implicitParent(const ZString &mime);

    ZMimeDatabasePrivate *m_db;

protected:
    ZElapsedTimer m_lastCheck;

private:
    Z_DISABLE_COPY(ZMimeProviderBase)
};

// Path of the built-in database, and the package file name whose presence in a
// "mime/packages" folder replaces it.
#define ZMIME_PACKAGE_FILE_NAME "freedesktop.org.xml"
#define ZMIME_BUILTIN_DATABASE_PATH ":/zo-project.org/zmime/" ZMIME_PACKAGE_FILE_NAME

// Loads the XML definitions: the built-in database and every file in "mime/packages"
// under the shared data locations. Reloads everything when that list of files changes.
class Z_CORE_EXPORT ZMimeXMLProvider : public ZMimeProviderBase
{
public:
    explicit ZMimeXMLProvider(ZMimeDatabasePrivate *db);
    ~ZMimeXMLProvider() override;

    bool isValid() override;
    ZMimeType mimeTypeForName(const ZString &name) override;
    ZStringList mimeTypeNamesForFileName(const ZString &fileName, ZString *foundSuffix = nullptr) override;
    ZStringList parentMimeTypes(const ZString &mime) override;
    ZString nameForAlias(const ZString &name) override;
    ZStringList aliasesForName(const ZString &name) override;
    ZMimeType mimeTypeForData(const ZByteArray &data, int *accuracyPtr) override;
    ZList<ZMimeType> allMimeTypes() override;

    bool load(const ZString &fileName, ZString *errorMessage);
    void load(const ZString &fileName);

    // Called by ZMimeTypeParser only.
    void registerMimeType(const ZMimeType &mt);
    void registerGlobPattern(const ZMimeGlobPattern &glob);
    void registerParent(const ZString &child, const ZString &parent);
    void registerAlias(const ZString &alias, const ZString &name);
    void registerMagicMatcher(const ZMimeMagicRuleMatcher &matcher);

    // The files of the last (re)load, in load order.
    ZStringList loadedFileList() const { return m_loadedFiles; }

private:
    void loadIfNeeded();

    bool m_loaded = false;
    ZHash<ZString, ZMimeType> m_typesByName;
    ZHash<ZString, ZString> m_aliasTargets;
    ZHash<ZString, ZStringList> m_parentsByName;
    ZMimeAllGlobPatterns m_globIndex;
    ZList<ZMimeMagicRuleMatcher> m_magicMatchers;
    ZStringList m_loadedFiles;
};

// Feeds what the definition parser reads into an XML provider; refuses nothing.
class ZMimeTypeParser : public ZMimeTypeParserBase
{
public:
    explicit ZMimeTypeParser(ZMimeXMLProvider &provider) : m_provider(provider) {}

protected:
    bool processGlobPattern(const ZMimeGlobPattern &glob, ZString *) override
    {
        m_provider.registerGlobPattern(glob);
        return true;
    }
    bool processMimeType(const ZMimeType &mt, ZString *) override
    {
        m_provider.registerMimeType(mt);
        return true;
    }
    void processParent(const ZString &child, const ZString &parent) override
    { m_provider.registerParent(child, parent); }
    void processAlias(const ZString &alias, const ZString &name) override
    { m_provider.registerAlias(alias, name); }
    void processMagicMatcher(const ZMimeMagicRuleMatcher &matcher) override
    { m_provider.registerMagicMatcher(matcher); }

private:
    ZMimeXMLProvider &m_provider;
};

#endif // ZMIMEPROVIDER_P_H
