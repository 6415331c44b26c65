// The provider base (reload timing, implicit parents) and the XML provider.

#include "corelib/mimetypes/zmimeprovider_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/io/zdir.h"
#include "corelib/io/zfile.h"
#include "corelib/io/zstandardpaths.h"
#include "corelib/mimetypes/zmimedatabase_resource_p.h"
#include "corelib/mimetypes/zmimetype_p.h"

int zmime_secondsBetweenChecks = 5;

ZMimeProviderBase::ZMimeProviderBase(ZMimeDatabasePrivate *db)
    : m_db(db)
{
}

ZMimeProviderBase::~ZMimeProviderBase() = default;

bool ZMimeProviderBase::isCheckDue()
{
    if (m_lastCheck.isValid() && m_lastCheck.elapsed() < zint64(zmime_secondsBetweenChecks) * 1000)
        return false;
    m_lastCheck.start();
    return true;
}

ZString ZMimeProviderBase::implicitParent(const ZString &mime)
{
    const int slash = mime.indexOf(ZLatin1Char('/'));
    const ZString group = slash < 0 ? mime : mime.left(slash);
    if (group == ZLatin1String("text") && mime != ZLatin1String("text/plain"))
        return ZString::fromLatin1("text/plain");
    if (group != ZLatin1String("inode") && group != ZLatin1String("all")
        && group != ZLatin1String("fonts") && group != ZLatin1String("print")
        && group != ZLatin1String("uri") && mime != ZLatin1String("application/octet-stream"))
        return ZString::fromLatin1("application/octet-stream");
    return ZString();
}

ZMimeXMLProvider::ZMimeXMLProvider(ZMimeDatabasePrivate *db)
    : ZMimeProviderBase(db)
{
    initMimeDatabaseResource();
}

ZMimeXMLProvider::~ZMimeXMLProvider() = default;

bool ZMimeXMLProvider::isValid()
{
    return true;
}

void ZMimeXMLProvider::loadIfNeeded()
{
    if (m_loaded && !isCheckDue())
        return;

    const ZString packageFile = ZString::fromLatin1(ZMIME_PACKAGE_FILE_NAME);
    const ZStringList packageDirs = ZStandardPaths::locateAll(
        ZStandardPaths::SharedDataLocation, ZString::fromLatin1("mime/packages"),
        ZStandardPaths::LocateDirectory);
    ZStringList files;
    bool packageSeen = false;
    for (const ZString &dirPath : packageDirs) {
        const ZStringList entries = ZDir(dirPath).entryList(
            ZDir::Files | ZDir::NoDot | ZDir::NoDotDot, ZDir::Unsorted);
        if (!packageSeen)
            packageSeen = entries.contains(packageFile);
        for (const ZString &entry : entries)
            files.append(dirPath + ZLatin1Char('/') + entry);
    }
    if (!packageSeen)
        files.prepend(ZString::fromLatin1(ZMIME_BUILTIN_DATABASE_PATH));

    if (files == m_loadedFiles)
        return;
    m_loadedFiles = files;
    m_typesByName.clear();
    m_aliasTargets.clear();
    m_parentsByName.clear();
    m_globIndex.clear();
    m_magicMatchers.clear();
    for (const ZString &file : files)
        load(file);
}

bool ZMimeXMLProvider::load(const ZString &fileName, ZString *errorMessage)
{
    m_loaded = true;
    ZFile file(fileName);
    if (!file.open(ZIODevice::ReadOnly | ZIODevice::Text)) {
        if (errorMessage)
            *errorMessage = ZString::fromLatin1("Cannot open %1: %2").arg(fileName, file.errorString());
        return false;
    }
    if (errorMessage)
        errorMessage->clear();
    ZMimeTypeParser parser(*this);
    return parser.parse(&file, fileName, errorMessage);
}

void ZMimeXMLProvider::load(const ZString &fileName)
{
    ZString errorMessage;
    if (!load(fileName, &errorMessage))
        zWarning("ZMimeDatabase: Error loading %s\n%s", fileName.toLocal8Bit().constData(),
                 errorMessage.toLocal8Bit().constData());
}

ZMimeType ZMimeXMLProvider::mimeTypeForName(const ZString &name)
{
    loadIfNeeded();
    return m_typesByName.value(name);
}

ZStringList ZMimeXMLProvider::mimeTypeNamesForFileName(const ZString &fileName, ZString *foundSuffix)
{
    loadIfNeeded();
    return m_globIndex.matchingGlobs(fileName, foundSuffix);
}

ZStringList ZMimeXMLProvider::parentMimeTypes(const ZString &mime)
{
    loadIfNeeded();
    ZStringList parents = m_parentsByName.value(mime);
    if (parents.isEmpty()) {
        const ZString parent = implicitParent(mime);
        if (!parent.isEmpty())
            parents.append(parent);
    }
    return parents;
}

ZString ZMimeXMLProvider::nameForAlias(const ZString &name)
{
    loadIfNeeded();
    return m_aliasTargets.value(name, name);
}

ZStringList ZMimeXMLProvider::aliasesForName(const ZString &name)
{
    loadIfNeeded();
    ZStringList result;
    for (auto it = m_aliasTargets.constBegin(); it != m_aliasTargets.constEnd(); ++it) {
        if (it.value() == name)
            result.append(it.key());
    }
    return result;
}

ZMimeType ZMimeXMLProvider::mimeTypeForData(const ZByteArray &data, int *accuracyPtr)
{
    loadIfNeeded();
    ZString candidate;
    for (const ZMimeMagicRuleMatcher &matcher : m_magicMatchers) {
        if (int(matcher.priority()) > *accuracyPtr && matcher.matches(data)) {
            *accuracyPtr = int(matcher.priority());
            candidate = matcher.mimetype();
        }
    }
    return mimeTypeForName(candidate);
}

ZList<ZMimeType> ZMimeXMLProvider::allMimeTypes()
{
    loadIfNeeded();
    return m_typesByName.values();
}

void ZMimeXMLProvider::registerMimeType(const ZMimeType &mt)
{
    m_typesByName.insert(mt.name(), mt);
}

void ZMimeXMLProvider::registerGlobPattern(const ZMimeGlobPattern &glob)
{
    m_globIndex.addGlob(glob);
}

void ZMimeXMLProvider::registerParent(const ZString &child, const ZString &parent)
{
    m_parentsByName[child].append(parent);
}

void ZMimeXMLProvider::registerAlias(const ZString &alias, const ZString &name)
{
    m_aliasTargets.insert(alias, name);
}

void ZMimeXMLProvider::registerMagicMatcher(const ZMimeMagicRuleMatcher &matcher)
{
    m_magicMatchers.append(matcher);
}
