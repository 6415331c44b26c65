#include "help/zhelpsearchengine.h"
#include "help/zhelpsearchengine_p.h"

#include "corelib/io/zdir.h"
#include "corelib/io/zfile.h"
#include "corelib/io/zfileinfo.h"
#include "help/zhelpsearchindexreader_clucene_p.h"
#include "help/zhelpsearchindexwriter_clucene_p.h"

ZHelpSearchEnginePrivate::ZHelpSearchEnginePrivate(ZHelpEngineCore *engine) : ZObject(nullptr), helpEngine(engine) {}

ZHelpSearchEnginePrivate::~ZHelpSearchEnginePrivate()
{
    // Each destructor stops its thread and waits for it.
    delete indexReader;
    delete indexWriter;
}

ZString ZHelpSearchEnginePrivate::indexFolderPath(const ZString &collectionFile)
{
    if (collectionFile.isEmpty())
        return ZString::fromLatin1(".fulltextsearch");
    const ZFileInfo info(collectionFile);
    const ZString name = info.fileName();
    const int at = name.lastIndexOf(ZLatin1String(".zhc"));
    return info.absolutePath() + ZDir::separator() + ZChar('.') + (at < 0 ? name : name.left(at));
}

ZString ZHelpSearchEnginePrivate::indexFolder() const
{
    return indexFolderPath(helpEngine ? helpEngine->collectionFile() : ZString());
}

bool ZHelpSearchEnginePrivate::collectionFolderExists() const
{
    return helpEngine && ZFile::exists(ZFileInfo(helpEngine->collectionFile()).path());
}

void ZHelpSearchEnginePrivate::updateIndexFiles(bool reindex)
{
    if (!collectionFolderExists())
        return;
    if (!indexWriter) {
        indexWriter = new fulltextsearch::clucene::ZHelpSearchIndexWriter;
        connect(indexWriter, "2indexingStarted()", this, "2indexingStarted()");
        connect(indexWriter, "2indexingFinished()", this, "2indexingFinished()");
        connect(indexWriter, "2indexingFinished()", this, "1optimizeIndex()");
    }
    indexWriter->cancelIndexing();
    indexWriter->startIndexing(helpEngine->collectionFile(), indexFolder(), reindex);
}

void ZHelpSearchEnginePrivate::search(const ZList<ZHelpSearchQuery> &queryList)
{
    if (!collectionFolderExists())
        return;
    if (!indexReader) {
        indexReader = new fulltextsearch::clucene::ZHelpSearchIndexReaderClucene;
        connect(indexReader, "2searchingStarted()", this, "2searchingStarted()");
        connect(indexReader, "2searchingFinished(int)", this, "2searchingFinished(int)");
    }
    lastQuery = queryList;
    indexReader->cancelSearching();
    indexReader->startSearch(helpEngine->collectionFile(), indexFolder(), queryList);
}

void ZHelpSearchEnginePrivate::optimizeIndex()
{
    if (indexWriter && helpEngine)
        indexWriter->optimizeIndex();
}

ZHelpSearchEngine::ZHelpSearchEngine(ZHelpEngineCore *helpEngine, ZObject *parent)
    : ZObject(parent), d(new ZHelpSearchEnginePrivate(helpEngine))
{
    connect(helpEngine, "2setupFinished()", this, "1indexDocumentation()");
    connect(d, "2indexingStarted()", this, "2indexingStarted()");
    connect(d, "2indexingFinished()", this, "2indexingFinished()");
    connect(d, "2searchingStarted()", this, "2searchingStarted()");
    connect(d, "2searchingFinished(int)", this, "2searchingFinished(int)");
}

ZHelpSearchEngine::~ZHelpSearchEngine()
{
    delete d;
}

int ZHelpSearchEngine::hitCount() const
{
    return d->indexReader ? d->indexReader->hitCount() : 0;
}

int ZHelpSearchEngine::hitsCount() const
{
    return hitCount();
}

ZList<ZPair<ZString, ZString>> ZHelpSearchEngine::hits(int start, int end) const
{
    return d->indexReader ? d->indexReader->hits(start, end) : ZList<ZPair<ZString, ZString>>();
}

ZList<ZHelpSearchQuery> ZHelpSearchEngine::query() const
{
    return d->lastQuery;
}

void ZHelpSearchEngine::reindexDocumentation()
{
    d->updateIndexFiles(true);
}

void ZHelpSearchEngine::indexDocumentation()
{
    d->updateIndexFiles(false);
}

void ZHelpSearchEngine::cancelIndexing()
{
    if (d->indexWriter)
        d->indexWriter->cancelIndexing();
}

void ZHelpSearchEngine::search(const ZList<ZHelpSearchQuery> &queryList)
{
    d->search(queryList);
}

void ZHelpSearchEngine::cancelSearching()
{
    if (d->indexReader)
        d->indexReader->cancelSearching();
}
