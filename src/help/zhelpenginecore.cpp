#include "help/zhelpenginecore.h"
#include "help/zhelpenginecore_p.h"

#include "corelib/io/zdir.h"
#include "corelib/io/zfileinfo.h"
#include "corelib/text/zbytearray.h"
#include "corelib/thread/zthread.h"
#include "help/zhelpcollectionhandler_p.h"
#include "help/zhelpdbreader_p.h"
#include "help/zhelputilities.h"

namespace {

ZString L(const char *s) { return ZString::fromLatin1(s); }

// A help URL's namespace, virtual folder and file path; false for anything that is not one.
bool splitUrl(const ZUrl &url, ZString &ns, ZString &folder, ZString &file)
{
    if (!url.isValid() || url.toString().count(ZLatin1Char('/')) < 4
        || url.scheme() != ZLatin1String("zohelp")) {
        return false;
    }
    ns = url.authority(ZUrl::ReadableDecoded);
    ZString path = url.path(ZUrl::FullyDecoded);
    if (path.startsWith(ZLatin1Char('/')))
        path.remove(0, 1);
    const int slash = path.indexOf(ZLatin1Char('/'), 1);
    folder = slash < 0 ? path : path.left(slash);
    file = slash < 0 ? ZString() : path.mid(slash + 1);
    return true;
}

ZString absoluteHelpFile(const ZString &collectionFile, const ZString &fileName)
{
    if (ZDir::isAbsolutePath(fileName))
        return fileName;
    return ZFileInfo(collectionFile).absolutePath() + ZDir::separator() + fileName;
}

} // namespace

ZHelpReaderClient::~ZHelpReaderClient() = default;

ZHelpEngineCorePrivate::ZHelpEngineCorePrivate() = default;

ZHelpEngineCorePrivate::~ZHelpEngineCorePrivate()
{
    notifyReaderClients(true);
    // The handler first, then the readers (children of this object).
    delete collectionHandler;
    collectionHandler = nullptr;
    clearReaders();
}

void ZHelpEngineCorePrivate::initialize(const ZString &collectionFile, ZHelpEngineCore *helpEngineCore)
{
    engine = helpEngineCore;
    collectionHandler = new ZHelpCollectionHandler(collectionFile, helpEngineCore);
    connect(collectionHandler, SIGNAL(error(ZString)), this, SLOT(errorReceived(ZString)));
    setupPending = true;
}

void ZHelpEngineCorePrivate::notifyReaderClients(bool engineDestroyed)
{
    const ZList<ZHelpReaderClient *> clients = readerClients;
    if (engineDestroyed)
        readerClients.clear();
    for (ZHelpReaderClient *client : clients)
        client->readersAboutToBeDeleted(engineDestroyed);
}

void ZHelpEngineCorePrivate::clearReaders()
{
    for (ZHelpDBReader *reader : readersByNamespace)
        delete reader;
    readersByNamespace.clear();
    readersByFileName.clear();
    readersByFolder.clear();
    documentationFiles.clear();
}

bool ZHelpEngineCorePrivate::runSetup()
{
    errorText.clear();
    if (!setupPending)
        return true;
    setupPending = false;
    engine->setupStarted();
    clearReaders();

    if (!collectionHandler->openCollection()) {
        engine->setupFinished();
        return false;
    }

    const ZString collectionFile = collectionHandler->collectionFile();
    for (const auto &entry : collectionHandler->registeredDocumentations()) {
        const ZString absFileName = absoluteHelpFile(collectionFile, entry.filePath);
        auto *reader = new ZHelpDBReader(absFileName,
                                         ZHelpUtilities::makeConnectionName(entry.filePath, this),
                                         this);
        if (!reader->open()) {
            engine->warning(ZHelpEngineCore::tr("Cannot open documentation file %1: %2.")
                                .arg(absFileName, reader->errorString()));
            // Not listed anywhere, so nothing else would delete it.
            delete reader;
            continue;
        }
        // A namespace registered twice leaves only the newest reader in the maps.
        if (ZHelpDBReader *old = readersByNamespace.value(entry.namespaceName)) {
            readersByFileName.remove(old->fileName());
            for (auto it = readersByFolder.begin(); it != readersByFolder.end();) {
                if (it.value() == old)
                    it = readersByFolder.erase(it);
                else
                    ++it;
            }
            documentationFiles.removeAll(old->fileName());
            delete old;
        }
        readersByNamespace.insert(entry.namespaceName, reader);
        readersByFileName.insert(absFileName, reader);
        readersByFolder.insertMulti(entry.folderName, reader);
        documentationFiles.append(absFileName);
    }
    engine->currentFilter();
    engine->setupFinished();
    return true;
}

void ZHelpEngineCorePrivate::errorReceived(const ZString &msg)
{
    errorText = msg;
}

ZHelpEngineCore::ZHelpEngineCore(const ZString &collectionFile, ZObject *parent)
    : ZObject(parent), d(new ZHelpEngineCorePrivate)
{
    d->initialize(collectionFile, this);
}

ZHelpEngineCore::ZHelpEngineCore(ZHelpEngineCorePrivate *helpEngineCorePrivate, ZObject *parent)
    : ZObject(parent), d(helpEngineCorePrivate)
{
}

ZHelpEngineCore::~ZHelpEngineCore()
{
    delete d;
}

bool ZHelpEngineCore::setupData()
{
    d->setupPending = true;
    return d->runSetup();
}

ZString ZHelpEngineCore::collectionFile() const
{
    return d->collectionHandler->collectionFile();
}

void ZHelpEngineCore::setCollectionFile(const ZString &fileName)
{
    if (fileName == collectionFile())
        return;
    if (d->collectionHandler) {
        d->notifyReaderClients(false);
        delete d->collectionHandler;
        d->collectionHandler = nullptr;
        d->clearReaders();
    }
    d->initialize(fileName, this);
    d->setupPending = true;
}

bool ZHelpEngineCore::copyCollectionFile(const ZString &fileName)
{
    if (!d->runSetup())
        return false;
    return d->collectionHandler->copyCollectionFile(fileName);
}

ZString ZHelpEngineCore::namespaceName(const ZString &documentationFileName)
{
    ZHelpDBReader reader(documentationFileName,
                         ZHelpUtilities::makeConnectionName(L("GetNamespaceName"),
                                                            ZThread::currentThread()),
                         nullptr);
    return reader.open() ? reader.namespaceName() : ZString();
}

bool ZHelpEngineCore::registerDocumentation(const ZString &documentationFileName)
{
    d->errorText.clear();
    d->setupPending = true;
    return d->collectionHandler->registerDocumentation(documentationFileName);
}

bool ZHelpEngineCore::unregisterDocumentation(const ZString &namespaceName)
{
    d->errorText.clear();
    d->setupPending = true;
    return d->collectionHandler->unregisterDocumentation(namespaceName);
}

ZString ZHelpEngineCore::documentationFileName(const ZString &namespaceName)
{
    if (!d->runSetup())
        return ZString();
    for (const auto &entry : d->collectionHandler->registeredDocumentations()) {
        if (entry.namespaceName == namespaceName)
            return absoluteHelpFile(collectionFile(), entry.filePath);
    }
    return ZString();
}

ZStringList ZHelpEngineCore::customFilters() const
{
    if (!d->runSetup())
        return ZStringList();
    return d->collectionHandler->customFilters();
}

bool ZHelpEngineCore::addCustomFilter(const ZString &filterName, const ZStringList &attributes)
{
    d->errorText.clear();
    d->setupPending = true;
    return d->collectionHandler->addCustomFilter(filterName, attributes);
}

bool ZHelpEngineCore::removeCustomFilter(const ZString &filterName)
{
    d->errorText.clear();
    d->setupPending = true;
    return d->collectionHandler->removeCustomFilter(filterName);
}

ZStringList ZHelpEngineCore::filterAttributes() const
{
    if (!d->runSetup())
        return ZStringList();
    return d->collectionHandler->filterAttributes();
}

ZStringList ZHelpEngineCore::filterAttributes(const ZString &filterName) const
{
    if (!d->runSetup())
        return ZStringList();
    return d->collectionHandler->filterAttributes(filterName);
}

ZString ZHelpEngineCore::currentFilter() const
{
    if (!d->runSetup())
        return ZString();
    if (d->currentFilter.isEmpty()) {
        const ZString filter =
            d->collectionHandler->customValue(L("CurrentFilter"), ZString()).toString();
        if (!filter.isEmpty() && d->collectionHandler->customFilters().contains(filter))
            d->currentFilter = filter;
    }
    return d->currentFilter;
}

void ZHelpEngineCore::setCurrentFilter(const ZString &filterName)
{
    if (!d->runSetup() || filterName == d->currentFilter)
        return;
    d->currentFilter = filterName;
    if (d->autoSaveFilter)
        d->collectionHandler->setCustomValue(L("CurrentFilter"), d->currentFilter);
    currentFilterChanged(d->currentFilter);
}

ZStringList ZHelpEngineCore::registeredDocumentations() const
{
    ZStringList list;
    if (!d->runSetup())
        return list;
    for (const auto &entry : d->collectionHandler->registeredDocumentations())
        list.append(entry.namespaceName);
    return list;
}

ZList<ZStringList> ZHelpEngineCore::filterAttributeSets(const ZString &namespaceName) const
{
    if (!d->runSetup())
        return ZList<ZStringList>();
    ZHelpDBReader *reader = d->readersByNamespace.value(namespaceName);
    return reader ? reader->filterAttributeSets() : ZList<ZStringList>();
}

ZList<ZUrl> ZHelpEngineCore::files(const ZString namespaceName, const ZStringList &filterAttributes,
                                   const ZString &extensionFilter)
{
    ZList<ZUrl> res;
    if (!d->runSetup())
        return res;
    ZHelpDBReader *reader = d->readersByNamespace.value(namespaceName);
    if (!reader) {
        d->errorText = tr("The specified namespace does not exist.");
        return res;
    }
    ZUrl url;
    url.setScheme(L("zohelp"));
    url.setAuthority(namespaceName);
    for (const ZString &file : reader->files(filterAttributes, extensionFilter)) {
        ZUrl u = url;
        u.setPath(ZLatin1Char('/') + file, ZUrl::DecodedMode);
        res.append(u);
    }
    return res;
}

ZUrl ZHelpEngineCore::findFile(const ZUrl &url) const
{
    ZString ns;
    ZString folder;
    ZString file;
    if (!d->runSetup() || !splitUrl(url, ns, folder, file))
        return ZUrl();

    ZHelpDBReader *defaultReader = d->readersByNamespace.value(ns);
    if (defaultReader && defaultReader->containsFile(folder, file, ZStringList()))
        return url;

    const ZStringList attributes = filterAttributes(currentFilter());
    const ZList<ZHelpDBReader *> readers = d->readersByFolder.values(folder);
    for (ZHelpDBReader *reader : readers) {
        if (reader != defaultReader && reader->containsFile(folder, file, attributes)) {
            ZUrl res = url;
            res.setAuthority(reader->namespaceName());
            return res;
        }
    }
    for (ZHelpDBReader *reader : readers) {
        if (reader != defaultReader && reader->containsFile(folder, file, ZStringList())) {
            ZUrl res = url;
            res.setAuthority(reader->namespaceName());
            return res;
        }
    }
    return ZUrl();
}

ZByteArray ZHelpEngineCore::fileData(const ZUrl &url) const
{
    ZString ns;
    ZString folder;
    ZString file;
    if (!d->runSetup() || !splitUrl(url, ns, folder, file))
        return ZByteArray();

    ZHelpDBReader *defaultReader = d->readersByNamespace.value(ns);
    if (defaultReader) {
        const ZByteArray data = defaultReader->fileData(folder, file);
        if (!data.isEmpty())
            return data;
    }
    for (ZHelpDBReader *reader : d->readersByFolder.values(folder)) {
        if (reader == defaultReader)
            continue;
        const ZByteArray data = reader->fileData(folder, file);
        if (!data.isEmpty())
            return data;
    }
    return ZByteArray();
}

ZMap<ZString, ZUrl> ZHelpEngineCore::linksForIdentifier(const ZString &id) const
{
    ZMap<ZString, ZUrl> linkMap;
    if (!d->runSetup())
        return linkMap;
    const ZStringList attributes = filterAttributes(d->currentFilter);
    for (ZHelpDBReader *reader : d->readersByNamespace)
        reader->linksForIdentifier(id, attributes, linkMap);
    return linkMap;
}

bool ZHelpEngineCore::removeCustomValue(const ZString &key)
{
    d->errorText.clear();
    return d->collectionHandler->removeCustomValue(key);
}

ZVariant ZHelpEngineCore::customValue(const ZString &key, const ZVariant &defaultValue) const
{
    if (!d->runSetup())
        return ZVariant();
    return d->collectionHandler->customValue(key, defaultValue);
}

bool ZHelpEngineCore::setCustomValue(const ZString &key, const ZVariant &value)
{
    d->errorText.clear();
    return d->collectionHandler->setCustomValue(key, value);
}

ZVariant ZHelpEngineCore::metaData(const ZString &documentationFileName, const ZString &name)
{
    ZHelpDBReader reader(documentationFileName, L("GetMetaData"), nullptr);
    return reader.open() ? reader.metaData(name) : ZVariant();
}

ZString ZHelpEngineCore::error() const
{
    return d->errorText;
}

void ZHelpEngineCore::setAutoSaveFilter(bool save)
{
    d->autoSaveFilter = save;
}

bool ZHelpEngineCore::autoSaveFilter() const
{
    return d->autoSaveFilter;
}
