#include "help/zhelpsearchindexwriter_clucene_p.h"

#include "clucene/zanalyzer.h"
#include "clucene/zdocument.h"
#include "clucene/zindexreader.h"
#include "clucene/zindexwriter.h"
#include "clucene/zquery.h"
#include "clucene/zsearchable.h"
#include "corelib/global/zlogging.h"
#include "corelib/io/zdatastream.h"
#include "corelib/io/zfile.h"
#include "corelib/io/zfileinfo.h"
#include "help/zhelpdocumentparser_p.h"
#include "help/zhelpenginecore.h"
#include "help/zhelputilities.h"
#include "network/socket/zlocalserver.h"
#include "network/socket/zlocalsocket.h"

#include <CLucene/StdHeader.h>
#include <CLucene/debug/error.h>

#include <climits>
#include <memory>

namespace fulltextsearch {
namespace clucene {

const ZString ContentField = ZString::fromLatin1("content");
const ZString PathField = ZString::fromLatin1("path");
const ZString TitleField = ZString::fromLatin1("title");
const ZString TitleTokenizedField = ZString::fromLatin1("titleTokenized");
const ZString NamespaceField = ZString::fromLatin1("namespace");
const ZString AttributeField = ZString::fromLatin1("attribute");

namespace {

const char IndexedKey[] = "CluceneIndexedNamespaces";
const char OlderKey[] = "CluceneSearchNamespaces";

ZDateTime helpFileTime(ZHelpEngineCore *engine, const ZString &ns)
{
    return ZFileInfo(engine->documentationFileName(ns)).lastModified();
}

bool hasNamespaceDocuments(const ZString &indexPath, const ZString &ns)
{
    ZCLuceneIndexSearcher searcher(indexPath);
    const int found = searcher.search(ZCLuceneTermQuery(ZCLuceneTerm(NamespaceField, ns))).length();
    searcher.close();
    return found > 0;
}

} // namespace

ZByteArray indexedNamespacesData(const IndexedNamespaces &map)
{
    ZByteArray data;
    ZDataStream out(&data, ZIODevice::ReadWrite);
    out << zuint32(map.size());
    for (auto it = map.constEnd(); it != map.constBegin();) {
        --it;
        out << it.key() << it.value();
    }
    return data;
}

IndexedNamespaces indexedNamespacesFromData(const ZByteArray &data)
{
    IndexedNamespaces map;
    ZDataStream in(data);
    zuint32 count = 0;
    in >> count;
    // Entries are read one by one, so a count beyond the data costs nothing.
    for (zuint32 i = 0; i < count && in.status() == ZDataStream::Ok; ++i) {
        ZString key;
        ZDateTime time;
        in >> key >> time;
        if (in.status() == ZDataStream::Ok)
            map.insert(key, time);
    }
    if (in.status() != ZDataStream::Ok)
        map.clear();
    return map;
}

ZString ZHelpSearchIndexWriter::localServerName()
{
    return ZString::fromLatin1("Halvoren%1").arg(ZString::fromLatin1(ZO_VERSION_STR));
}

ZHelpSearchIndexWriter::ZHelpSearchIndexWriter() : ZThread(nullptr) {}

ZHelpSearchIndexWriter::~ZHelpSearchIndexWriter()
{
    {
        ZMutexLocker lock(&stateMutex);
        cancelRequested = true;
    }
    wait(ULONG_MAX);
}

void ZHelpSearchIndexWriter::cancelIndexing()
{
    ZMutexLocker lock(&stateMutex);
    cancelRequested = true;
}

void ZHelpSearchIndexWriter::startIndexing(const ZString &collectionFile, const ZString &indexFilesFolder,
                                           bool reindex)
{
    wait(ULONG_MAX);
    {
        ZMutexLocker lock(&stateMutex);
        cancelRequested = false;
        reindexRequested = reindex;
        collectionFilePath = collectionFile;
        indexFolder = indexFilesFolder;
    }
    start(LowestPriority);
}

bool ZHelpSearchIndexWriter::isCancelled()
{
    ZMutexLocker lock(&stateMutex);
    return cancelRequested;
}

void ZHelpSearchIndexWriter::optimizeIndex()
{
    try {
        if (ZCLuceneIndexReader::indexExists(indexFolder) && !ZCLuceneIndexReader::isLocked(indexFolder)) {
            ZCLuceneStandardAnalyzer analyzer;
            ZCLuceneIndexWriter writer(indexFolder, analyzer, false);
            writer.optimize();
            writer.close();
        }
    } catch (CLuceneError &) {
        zWarning("Full Text Search, could not optimize index.");
    }
}

void ZHelpSearchIndexWriter::run()
{
    bool reindex;
    ZString collectionFile;
    {
        ZMutexLocker lock(&stateMutex);
        if (cancelRequested)
            return;
        reindex = reindexRequested;
        collectionFile = collectionFilePath;
    }
    ZCLuceneIndexWriter *writer = nullptr;
    try {
        runGuarded(reindex, collectionFile, writer);
        return;
    } catch (CLuceneError &) {
        zWarning("%s: Failed because of CLucene exception.", Z_FUNC_INFO);
    }
    // A writer left open holds the index lock: release it, whatever closing says.
    if (writer) {
        try {
            writer->close();
        } catch (CLuceneError &) {
        }
        delete writer;
    }
    indexingFinished();
}

// Steps after the inputs are copied; returns normally after its own signals, and leaves
// an exception with the open writer, if any, in writer.
void ZHelpSearchIndexWriter::runGuarded(bool reindex, const ZString &collectionFile, ZCLuceneIndexWriter *&writer)
{
    ZHelpEngineCore engine(collectionFile, nullptr);
    if (!engine.setupData())
        return;
    const ZString indexedKey = ZString::fromLatin1(IndexedKey);
    if (reindex)
        engine.setCustomValue(indexedKey, ZString::fromLatin1(""));

    IndexedNamespaces indexMap;
    const ZString older = engine.customValue(ZString::fromLatin1(OlderKey), ZString()).toString();
    if (!older.isNull()) {
        for (const ZString &ns : older.split(ZChar('|'), ZString::DropEmptySegments))
            indexMap.insert(ns, ZDateTime());
        engine.removeCustomValue(ZString::fromLatin1(OlderKey));
    } else {
        indexMap = indexedNamespacesFromData(engine.customValue(indexedKey).toByteArray());
    }

    ZString indexPath;
    {
        ZMutexLocker lock(&stateMutex);
        indexPath = indexFolder;
    }
    const ZFileInfo folderInfo(indexPath);
    if (folderInfo.exists() && !folderInfo.isWritable()) {
        zWarning("Full Text Search, could not create index (missing permissions for '%s').",
                 indexPath.toLocal8Bit().constData());
        return;
    }

    indexingStarted();
    ZCLuceneStandardAnalyzer analyzer;
    const ZStringList namespaces = engine.registeredDocumentations();

    // The server lives until the run ends; a second indexer finds it and waits on the lock.
    std::unique_ptr<ZLocalServer> server;
    bool otherIndexerRunning;
    {
        ZLocalSocket probe;
        probe.connectToServer(localServerName(), ZIODevice::ReadWrite);
        otherIndexerRunning = probe.waitForConnected(30000);
    }
    if (!otherIndexerRunning) {
        server.reset(new ZLocalServer);
        // Nobody answered, so a name still taken was left by an indexer that died: without
        // taking it over, the next indexer would also find nobody and break our lock.
        if (!server->listen(localServerName()) && ZLocalServer::removeServer(localServerName()))
            server->listen(localServerName());
    }

    if (!otherIndexerRunning && ZCLuceneIndexReader::isLocked(indexPath))
        ZCLuceneIndexReader::unlock(indexPath);
    if (ZCLuceneIndexReader::isLocked(indexPath)) {
        while (ZCLuceneIndexReader::isLocked(indexPath) && !isCancelled())
            ZThread::sleep(1);
        indexingFinished();
        return;
    }

    if (ZCLuceneIndexReader::indexExists(indexPath) && !reindex) {
        for (const ZString &ns : namespaces) {
            if (isCancelled()) {
                indexingFinished();
                return;
            }
            if (!indexMap.contains(ns)) {
                deleteNamespaceDocuments(indexPath, ns);
            } else {
                if (indexMap.value(ns) < helpFileTime(&engine, ns)) {
                    indexMap.remove(ns);
                    deleteNamespaceDocuments(indexPath, ns);
                }
                // An entry without documents is indexed again.
                if (indexMap.contains(ns) && !hasNamespaceDocuments(indexPath, ns))
                    indexMap.remove(ns);
            }
        }
        writer = new ZCLuceneIndexWriter(indexPath, analyzer, false, true);
    } else {
        indexMap.clear();
        writer = new ZCLuceneIndexWriter(indexPath, analyzer, true, true);
    }
    writer->setMergeFactor(100);
    writer->setMinMergeDocs(1000);
    writer->setMaxFieldLength(10000);

    ZStringList visited;
    for (const ZString &ns : namespaces) {
        if (isCancelled()) {
            ZCLuceneIndexWriter *open = writer;
            writer = nullptr;
            closeIndexWriter(open);
            indexingFinished();
            return;
        }
        visited.append(ns);
        if (indexMap.contains(ns))
            continue;
        const ZList<ZStringList> sets = engine.filterAttributeSets(ns);
        bool added = true;
        if (sets.isEmpty()) {
            added = addDocuments(documentFiles(&engine, ns, ZStringList()), &engine, ZStringList(), ns, writer,
                                 analyzer);
        } else {
            for (const ZStringList &attributes : sets) {
                added = addDocuments(documentFiles(&engine, ns, attributes), &engine, attributes, ns, writer,
                                     analyzer);
                if (!added)
                    break;
            }
        }
        if (!added)
            break;
        ZMutexLocker lock(&stateMutex);
        if (!cancelRequested) {
            indexMap.insert(ns, helpFileTime(&engine, ns));
            storeIndexedNamespaces(&engine, indexMap);
        }
    }
    ZCLuceneIndexWriter *open = writer;
    writer = nullptr;
    closeIndexWriter(open);

    if (!isCancelled()) {
        for (const ZString &ns : indexMap.keys()) {
            if (isCancelled())
                break;
            if (!visited.contains(ns)) {
                indexMap.remove(ns);
                storeIndexedNamespaces(&engine, indexMap);
                deleteNamespaceDocuments(indexPath, ns);
            }
        }
    }
    indexingFinished();
}

bool ZHelpSearchIndexWriter::addDocuments(const ZList<ZUrl> docFiles, ZHelpEngineCore *engine,
                                          const ZStringList &attributes, const ZString &namespaceName,
                                          ZCLuceneIndexWriter *writer, ZCLuceneAnalyzer &analyzer)
{
    ZString attributeText;
    {
        ZMutexLocker lock(&stateMutex);
        attributeText = attributes.join(ZChar(' '));
    }
    for (const ZUrl &url : docFiles) {
        ZCLuceneDocument document;
        const ZHelpDocumentParser parser(url.toString(), engine->fileData(url));
        const ZString decoded = parser.text();
        const ZString plain = decoded.isEmpty() ? ZString() : parser.plainText();
        if (!plain.isEmpty()) {
            const ZString path = url.toString();
            const ZString title = ZHelpUtilities::titleFromHtml(decoded);
            document.add(new ZCLuceneField(ContentField, plain, ZCLuceneField::IndexTokenized));
            document.add(new ZCLuceneField(PathField, path, ZCLuceneField::StoreYes | ZCLuceneField::IndexUntokenized));
            document.add(new ZCLuceneField(TitleField, title, ZCLuceneField::StoreYes | ZCLuceneField::IndexUntokenized));
            document.add(new ZCLuceneField(TitleTokenizedField, title,
                                           ZCLuceneField::StoreYes | ZCLuceneField::IndexTokenized));
            document.add(new ZCLuceneField(NamespaceField, namespaceName,
                                           ZCLuceneField::StoreYes | ZCLuceneField::IndexUntokenized));
            document.add(new ZCLuceneField(AttributeField, attributeText,
                                           ZCLuceneField::StoreYes | ZCLuceneField::IndexTokenized));
            try {
                writer->addDocument(document, analyzer);
            } catch (CLuceneError &) {
                zWarning("Full Text Search, could not properly add documents.");
                return false;
            }
        }
        if (isCancelled())
            return false;
    }
    return true;
}

void ZHelpSearchIndexWriter::deleteNamespaceDocuments(const ZString &indexPath, const ZString &namespaceName)
{
    if (namespaceName.isEmpty() || ZCLuceneIndexReader::isLocked(indexPath))
        return;
    ZCLuceneIndexReader reader = ZCLuceneIndexReader::open(indexPath);
    reader.deleteDocuments(ZCLuceneTerm(NamespaceField, namespaceName));
    reader.close();
}

bool ZHelpSearchIndexWriter::storeIndexedNamespaces(ZHelpEngineCore *engine, const IndexedNamespaces &map)
{
    return engine->setCustomValue(ZString::fromLatin1(IndexedKey), indexedNamespacesData(map));
}

ZList<ZUrl> ZHelpSearchIndexWriter::documentFiles(ZHelpEngineCore *engine, const ZString &namespaceName,
                                                  const ZStringList &attributes)
{
    ZList<ZUrl> files;
    for (const char *extension : { "html", "htm", "txt" })
        files += engine->files(namespaceName, attributes, ZString::fromLatin1(extension));
    return files;
}

void ZHelpSearchIndexWriter::closeIndexWriter(ZCLuceneIndexWriter *writer)
{
    try {
        writer->close();
    } catch (CLuceneError &) {
        zWarning("Full Text Search, could not properly close index writer.");
    }
    delete writer;
}

} // namespace clucene
} // namespace fulltextsearch
