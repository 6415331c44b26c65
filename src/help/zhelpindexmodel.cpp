#include "help/zhelpindexmodel.h"
#include "help/zhelpindexmodel_p.h"

#include "corelib/text/zregexp.h"
#include "help/zhelpdbreader_p.h"
#include "help/zhelpenginecore.h"
#include "help/zhelpenginecore_p.h"
#include "help/zhelputilities.h"

#include <algorithm>

ZHelpIndexProvider::ZHelpIndexProvider(ZHelpEngineCorePrivate *helpEngine)
    : ZThread(helpEngine), m_helpEngine(helpEngine)
{
}

ZHelpIndexProvider::~ZHelpIndexProvider()
{
    abortCollecting();
}

void ZHelpIndexProvider::startCollecting(const ZString &customFilterName)
{
    {
        ZMutexLocker locker(&m_mutex);
        m_filterAttributes = m_helpEngine->engine->filterAttributes(customFilterName);
    }
    if (isRunning())
        abortCollecting();
    start(LowPriority);
}

void ZHelpIndexProvider::abortCollecting()
{
    if (!isRunning())
        return;
    {
        ZMutexLocker locker(&m_mutex);
        m_abort = true;
    }
    wait();
    ZMutexLocker locker(&m_mutex);
    m_abort = false;
}

ZStringList ZHelpIndexProvider::collectedKeywords() const
{
    ZMutexLocker locker(&m_mutex);
    return m_indices;
}

ZList<ZHelpDBReader *> ZHelpIndexProvider::collectedReaders() const
{
    ZMutexLocker locker(&m_mutex);
    return m_activeReaders;
}

ZSet<int> ZHelpIndexProvider::indexIdsOf(ZHelpDBReader *reader) const
{
    ZMutexLocker locker(&m_mutex);
    return m_indexIds.value(reader);
}

void ZHelpIndexProvider::discardCollected()
{
    ZMutexLocker locker(&m_mutex);
    m_indices.clear();
    m_activeReaders.clear();
    m_indexIds.clear();
}

void ZHelpIndexProvider::run()
{
    ZStringList attributes;
    ZSet<ZString> keywords;
    {
        ZMutexLocker locker(&m_mutex);
        attributes = m_filterAttributes;
        m_indices.clear();
        m_activeReaders.clear();
    }
    for (const ZString &file : m_helpEngine->readersByFileName.keys()) {
        {
            ZMutexLocker locker(&m_mutex);
            if (m_abort)
                return;
        }
        ZHelpDBReader reader(file,
                             ZHelpUtilities::makeConnectionName(
                                 file + ZLatin1String("FromIndexProvider"), ZThread::currentThread()),
                             nullptr);
        if (!reader.open())
            continue;
        const ZStringList found = reader.indexKeywords(attributes);
        if (found.isEmpty())
            continue;
        ZMutexLocker locker(&m_mutex);
        for (const ZString &keyword : found)
            keywords.insert(keyword);
        if (m_abort)
            return;
        ZHelpDBReader *engineReader = m_helpEngine->readersByFileName.value(file);
        m_indexIds.insert(engineReader, reader.indexIdsForAttributes(attributes));
        m_activeReaders.append(engineReader);
    }
    ZStringList sorted;
    for (const ZString &keyword : keywords)
        sorted.append(keyword);
    std::sort(sorted.begin(), sorted.end(), [](const ZString &a, const ZString &b) {
        return a.compare(b, Zo::CaseInsensitive) < 0;
    });
    ZMutexLocker locker(&m_mutex);
    m_indices = sorted;
}

class ZHelpIndexModelPrivate : public ZHelpReaderClient
{
public:
    explicit ZHelpIndexModelPrivate(ZHelpIndexModel *model) : q(model) {}
    void readersAboutToBeDeleted(bool engineDestroyed) override
    {
        q->invalidateIndex(engineDestroyed);
        if (engineDestroyed)
            helpEngine = nullptr;
    }

    ZHelpIndexModel *q;
    ZHelpEngineCorePrivate *helpEngine = nullptr;
    ZHelpIndexProvider *indexProvider = nullptr;
    ZString currentFilter;
    ZStringList indices;
    ZList<ZHelpDBReader *> activeReaders;
};

ZHelpIndexModel::ZHelpIndexModel(ZHelpEngineCorePrivate *helpEngine)
    : ZStringListModel(helpEngine), d(new ZHelpIndexModelPrivate(this))
{
    d->helpEngine = helpEngine;
    d->indexProvider = new ZHelpIndexProvider(helpEngine);
    helpEngine->readerClients.append(d);
    connect(d->indexProvider, SIGNAL(finished()), this, SLOT(insertIndices()));
    connect(helpEngine->engine, SIGNAL(setupStarted()), this, SLOT(invalidateIndex()));
}

ZHelpIndexModel::~ZHelpIndexModel()
{
    if (d->helpEngine) {
        d->helpEngine->readerClients.removeAll(d);
        d->indexProvider->abortCollecting();
        d->indexProvider->discardCollected();
    }
    delete d;
}

void ZHelpIndexModel::createIndex(const ZString &customFilterName)
{
    d->currentFilter = customFilterName;
    d->indexProvider->startCollecting(customFilterName);
    indexCreationStarted();
}

void ZHelpIndexModel::insertIndices()
{
    d->indices = d->indexProvider->collectedKeywords();
    d->activeReaders = d->indexProvider->collectedReaders();
    const ZStringList attributes = d->helpEngine->engine->filterAttributes(d->currentFilter);
    for (ZHelpDBReader *reader : d->activeReaders)
        reader->setAttributesCache(attributes, d->indexProvider->indexIdsOf(reader));
    filter(ZString(), ZString());
    indexCreated();
}

void ZHelpIndexModel::invalidateIndex(bool onShutDown)
{
    if (onShutDown)
        disconnect(d->indexProvider, nullptr, this, SLOT(insertIndices()));
    d->indexProvider->abortCollecting();
    d->indexProvider->discardCollected();
    d->indices.clear();
    d->activeReaders.clear();
    if (!onShutDown)
        filter(ZString(), ZString());
}

bool ZHelpIndexModel::isCreatingIndex() const
{
    return d->indexProvider->isRunning();
}

ZModelIndex ZHelpIndexModel::filter(const ZString &filter, const ZString &wildcard)
{
    if (filter.isEmpty()) {
        setStringList(d->indices);
        return ZModelIndex();
    }
    ZStringList kept;
    int goodMatch = -1;
    int perfectMatch = -1;
    const ZRegExp regExp(wildcard, Zo::CaseInsensitive, ZRegExp::GlobPattern);
    for (const ZString &keyword : d->indices) {
        const bool matches = wildcard.isEmpty() ? keyword.contains(filter, Zo::CaseInsensitive)
                                                : regExp.indexIn(keyword) != -1;
        if (!matches)
            continue;
        kept.append(keyword);
        const int position = kept.size() - 1;
        if (perfectMatch == -1 && keyword.startsWith(filter, Zo::CaseInsensitive)) {
            if (goodMatch == -1)
                goodMatch = position;
            if (filter.size() == keyword.size())
                perfectMatch = position;
        } else if (perfectMatch > -1 && keyword == filter) {
            perfectMatch = position;
        }
    }
    if (perfectMatch == -1)
        perfectMatch = goodMatch > -1 ? goodMatch : 0;
    setStringList(kept);
    return index(perfectMatch, 0, ZModelIndex());
}

ZMap<ZString, ZUrl> ZHelpIndexModel::linksForKeyword(const ZString &keyword) const
{
    ZMap<ZString, ZUrl> links;
    const ZStringList attributes = d->helpEngine->engine->filterAttributes(d->currentFilter);
    for (ZHelpDBReader *reader : d->activeReaders)
        reader->linksForKeyword(keyword, attributes, links);
    return links;
}
