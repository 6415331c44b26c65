#ifndef ZHELPSEARCHINDEXWRITER_CLUCENE_P_H
#define ZHELPSEARCHINDEXWRITER_CLUCENE_P_H

#include "corelib/io/zurl.h"
#include "corelib/text/zstringlist.h"
#include "corelib/thread/zmutex.h"
#include "corelib/thread/zthread.h"
#include "corelib/time/zdatetime.h"
#include "corelib/tools/zmap.h"
#include "help/zhelpglobal.h"

class ZCLuceneAnalyzer;
class ZCLuceneIndexWriter;
class ZHelpEngineCore;

namespace fulltextsearch {
namespace clucene {

// Field names of the help index documents, shared with the reader.
Z_HELP_EXPORT extern const ZString ContentField;
Z_HELP_EXPORT extern const ZString PathField;
Z_HELP_EXPORT extern const ZString TitleField;
Z_HELP_EXPORT extern const ZString TitleTokenizedField;
Z_HELP_EXPORT extern const ZString NamespaceField;
Z_HELP_EXPORT extern const ZString AttributeField;

// Namespace -> modification time of its help file when it was indexed; stored in the
// collection as a data stream (count, then entries in descending key order).
using IndexedNamespaces = ZMap<ZString, ZDateTime>;
Z_HELP_EXPORT ZByteArray indexedNamespacesData(const IndexedNamespaces &map);
// Empty for an empty or damaged value.
Z_HELP_EXPORT IndexedNamespaces indexedNamespacesFromData(const ZByteArray &data);

// Keeps the engine index of a collection up to date, one run per startIndexing; runs in
// other processes are kept apart by a local server and the index's own lock.
class Z_HELP_EXPORT ZHelpSearchIndexWriter : public ZThread
{
    Z_OBJECT

public:
    ZHelpSearchIndexWriter();
    ~ZHelpSearchIndexWriter() override;

    void cancelIndexing();
    void startIndexing(const ZString &collectionFile, const ZString &indexFilesFolder, bool reindex);
    void optimizeIndex();

    static ZString localServerName();

Z_SIGNALS:
    void indexingStarted();
    void indexingFinished();

private:
    void run() override;
    void runGuarded(bool reindex, const ZString &collectionFile, ZCLuceneIndexWriter *&writer);
    bool isCancelled();
    bool addDocuments(const ZList<ZUrl> docFiles, ZHelpEngineCore *engine, const ZStringList &attributes,
                      const ZString &namespaceName, ZCLuceneIndexWriter *writer, ZCLuceneAnalyzer &analyzer);
    void deleteNamespaceDocuments(const ZString &indexPath, const ZString &namespaceName);
    bool storeIndexedNamespaces(ZHelpEngineCore *engine, const IndexedNamespaces &map);
    ZList<ZUrl> documentFiles(ZHelpEngineCore *engine, const ZString &namespaceName, const ZStringList &attributes);
    void closeIndexWriter(ZCLuceneIndexWriter *writer);

    ZMutex stateMutex;
    bool cancelRequested = false;
    bool reindexRequested = false;
    ZString collectionFilePath;
    ZString indexFolder;
};

} // namespace clucene
} // namespace fulltextsearch

#endif // ZHELPSEARCHINDEXWRITER_CLUCENE_P_H
