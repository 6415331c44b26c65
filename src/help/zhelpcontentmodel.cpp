#include "help/zhelpcontentmodel.h"
#include "help/zhelpcontentmodel_p.h"

#include "corelib/io/zdatastream.h"
#include "corelib/io/zdir.h"
#include "corelib/text/zbytearray.h"
#include "help/zhelpdbreader_p.h"
#include "help/zhelpenginecore.h"
#include "help/zhelpenginecore_p.h"
#include "help/zhelputilities.h"

class ZHelpContentItemPrivate
{
public:
    ZList<ZHelpContentItem *> childItems;
    ZHelpContentItem *parent = nullptr;
    ZString title;
    ZString link;
    ZHelpDBReader *helpDBReader = nullptr;
};

ZHelpContentItem::ZHelpContentItem(const ZString &name, const ZString &link,
                                   ZHelpDBReader *reader, ZHelpContentItem *parent)
    : d(new ZHelpContentItemPrivate)
{
    d->parent = parent;
    d->title = name;
    d->link = link;
    d->helpDBReader = reader;
}

ZHelpContentItem::~ZHelpContentItem()
{
    for (ZHelpContentItem *child : d->childItems)
        delete child;
    delete d;
}

void ZHelpContentItem::appendChild(ZHelpContentItem *item) { d->childItems.append(item); }

ZHelpContentItem *ZHelpContentItem::child(int row) const
{
    return row >= 0 && row < d->childItems.size() ? d->childItems.at(row) : nullptr;
}

int ZHelpContentItem::childCount() const { return d->childItems.size(); }
ZString ZHelpContentItem::title() const { return d->title; }

ZUrl ZHelpContentItem::url() const
{
    return d->helpDBReader ? d->helpDBReader->urlForPath(d->link) : ZUrl();
}

int ZHelpContentItem::row() const
{
    return d->parent ? d->parent->childPosition(const_cast<ZHelpContentItem *>(this)) : 0;
}

ZHelpContentItem *ZHelpContentItem::parent() const { return d->parent; }

int ZHelpContentItem::childPosition(ZHelpContentItem *child) const
{
    return d->childItems.indexOf(child);
}

ZHelpContentProvider::ZHelpContentProvider(ZHelpEngineCorePrivate *helpEngine)
    : ZThread(helpEngine), m_helpEngine(helpEngine)
{
}

ZHelpContentProvider::~ZHelpContentProvider()
{
    abortCollecting();
}

void ZHelpContentProvider::startCollecting(const ZString &customFilterName)
{
    {
        ZMutexLocker locker(&m_mutex);
        m_filterAttributes = m_helpEngine->engine->filterAttributes(customFilterName);
    }
    if (isRunning())
        abortCollecting();
    start(LowPriority);
}

void ZHelpContentProvider::abortCollecting()
{
    if (!isRunning())
        return;
    {
        ZMutexLocker locker(&m_mutex);
        m_abort = true;
    }
    wait();
}

ZHelpContentItem *ZHelpContentProvider::takeRoot()
{
    ZMutexLocker locker(&m_mutex);
    return m_rootItems.isEmpty() ? nullptr : m_rootItems.takeFirst();
}

int ZHelpContentProvider::nextRootChildCount() const
{
    ZMutexLocker locker(&m_mutex);
    return m_rootItems.isEmpty() ? 0 : m_rootItems.first()->childCount();
}

void ZHelpContentProvider::discardQueuedRoots()
{
    ZMutexLocker locker(&m_mutex);
    for (ZHelpContentItem *root : m_rootItems)
        delete root;
    m_rootItems.clear();
}

void ZHelpContentProvider::run()
{
    ZStringList attributes;
    ZStringList files;
    {
        ZMutexLocker locker(&m_mutex);
        m_rootItem = newRoot();
        m_rootItems.append(m_rootItem);
        attributes = m_filterAttributes;
        files = m_helpEngine->documentationFiles;
    }
    for (const ZString &file : files) {
        {
            ZMutexLocker locker(&m_mutex);
            if (m_abort) {
                m_abort = false;
                break;
            }
        }
        ZHelpDBReader reader(file,
                             ZHelpUtilities::makeConnectionName(
                                 file + ZLatin1String("FromZHelpContentProvider"),
                                 ZThread::currentThread()),
                             nullptr);
        if (!reader.open())
            continue;
        ZHelpDBReader *engineReader = m_helpEngine->readersByFileName.value(file);
        for (const ZByteArray &blob : reader.contentsData(attributes)) {
            if (blob.size() < 1)
                continue;
            appendBlob(blob, engineReader, m_rootItem, &m_mutex);
        }
    }
    ZMutexLocker locker(&m_mutex);
    m_abort = false;
}

// Entries come in pre-order with their depth; a deeper jump than one level hangs below the
// last created item, and an entry left without an open parent hangs below the root.
ZHelpContentItem *ZHelpContentProvider::newRoot()
{
    return new ZHelpContentItem(ZString(), ZString(), nullptr);
}

void ZHelpContentProvider::appendBlob(const ZByteArray &blob, ZHelpDBReader *engineReader,
                                      ZHelpContentItem *root, ZMutex *mutex)
{
    ZDataStream s(blob);
    int depth = 0;
    bool topLevel = false;
    ZList<ZHelpContentItem *> stack;
    ZHelpContentItem *lastItem = nullptr;
    for (;;) {
        zint32 entryDepth = 0;
        ZString link;
        ZString title;
        s >> entryDepth;
        s >> link;
        s >> title;
        if (title.isEmpty())
            break;
        for (;;) {
            if (entryDepth == 0) {
                ZMutexLocker locker(mutex);
                auto *item = new ZHelpContentItem(title, link, engineReader, root);
                root->appendChild(item);
                stack.append(item);
                lastItem = item;
                depth = 1;
                topLevel = true;
                break;
            }
            if (entryDepth > depth && topLevel) {
                depth = entryDepth;
                stack.append(lastItem);
            }
            if (entryDepth == depth) {
                if (stack.isEmpty()) {
                    ZMutexLocker locker(mutex);
                    lastItem = new ZHelpContentItem(title, link, engineReader, root);
                    root->appendChild(lastItem);
                } else {
                    ZHelpContentItem *parent = stack.last();
                    lastItem = new ZHelpContentItem(title, link, engineReader, parent);
                    parent->appendChild(lastItem);
                }
                break;
            }
            if (entryDepth > depth)
                break; // before any top-level entry: dropped
            // With no parent left to close, stepping up one level at a time changes nothing
            // but the depth; a hostile depth near INT_MIN would take billions of steps.
            if (stack.isEmpty()) {
                depth = entryDepth;
                continue;
            }
            stack.removeLast();
            --depth;
        }
    }
}

class ZHelpContentModelPrivate : public ZHelpReaderClient
{
public:
    explicit ZHelpContentModelPrivate(ZHelpContentModel *model) : q(model) {}
    void readersAboutToBeDeleted(bool engineDestroyed) override
    {
        q->invalidateContents(engineDestroyed);
        if (engineDestroyed)
            helpEngine = nullptr;
    }

    ZHelpContentModel *q;
    ZHelpContentItem *rootItem = nullptr;
    ZHelpContentProvider *contentProvider = nullptr;
    ZHelpEngineCorePrivate *helpEngine = nullptr;
};

ZHelpContentModel::ZHelpContentModel(ZHelpEngineCorePrivate *helpEngine)
    : ZAbstractItemModel(helpEngine), d(new ZHelpContentModelPrivate(this))
{
    d->helpEngine = helpEngine;
    d->contentProvider = new ZHelpContentProvider(helpEngine);
    helpEngine->readerClients.append(d);
    connect(d->contentProvider, SIGNAL(finished()), this, SLOT(insertContents()),
            Zo::QueuedConnection);
    connect(helpEngine->engine, SIGNAL(setupStarted()), this, SLOT(invalidateContents()));
}

ZHelpContentModel::~ZHelpContentModel()
{
    if (d->helpEngine) {
        d->helpEngine->readerClients.removeAll(d);
        d->contentProvider->abortCollecting();
        d->contentProvider->discardQueuedRoots();
    }
    delete d->rootItem;
    delete d;
}

void ZHelpContentModel::createContents(const ZString &customFilterName)
{
    d->contentProvider->startCollecting(customFilterName);
    contentsCreationStarted();
}

void ZHelpContentModel::insertContents()
{
    if (d->rootItem) {
        const int count = d->rootItem->childCount();
        beginRemoveRows(ZModelIndex(), 0, count > 0 ? count - 1 : 0);
        delete d->rootItem;
        d->rootItem = nullptr;
        endRemoveRows();
    }
    const int count = d->contentProvider->nextRootChildCount();
    beginInsertRows(ZModelIndex(), 0, count > 0 ? count - 1 : 0);
    d->rootItem = d->contentProvider->takeRoot();
    endInsertRows();
    contentsCreated();
}

void ZHelpContentModel::invalidateContents(bool onShutDown)
{
    if (onShutDown)
        disconnect(d->contentProvider, nullptr, this, SLOT(insertContents()));
    else
        beginResetModel();
    d->contentProvider->abortCollecting();
    // A pending take-over must not bring items that point at the readers about to go.
    d->contentProvider->discardQueuedRoots();
    delete d->rootItem;
    d->rootItem = nullptr;
    if (!onShutDown)
        endResetModel();
}

bool ZHelpContentModel::isCreatingContents() const
{
    return d->contentProvider->isRunning();
}

ZHelpContentItem *ZHelpContentModel::contentItemAt(const ZModelIndex &index) const
{
    if (index.isValid())
        return static_cast<ZHelpContentItem *>(index.internalPointer());
    return d->rootItem;
}

ZVariant ZHelpContentModel::data(const ZModelIndex &index, int role) const
{
    if (role != Zo::DisplayRole)
        return ZVariant();
    ZHelpContentItem *item = contentItemAt(index);
    return item ? ZVariant(item->title()) : ZVariant();
}

ZModelIndex ZHelpContentModel::index(int row, int column, const ZModelIndex &parent) const
{
    if (!d->rootItem)
        return ZModelIndex();
    ZHelpContentItem *parentItem = contentItemAt(parent);
    ZHelpContentItem *item = parentItem ? parentItem->child(row) : nullptr;
    return item ? createIndex(row, column, item) : ZModelIndex();
}

ZModelIndex ZHelpContentModel::parent(const ZModelIndex &index) const
{
    ZHelpContentItem *item = contentItemAt(index);
    if (!item)
        return ZModelIndex();
    ZHelpContentItem *parentItem = static_cast<ZHelpContentItem *>(item->parent());
    if (!parentItem)
        return ZModelIndex();
    ZHelpContentItem *grandparentItem = static_cast<ZHelpContentItem *>(parentItem->parent());
    if (!grandparentItem)
        return ZModelIndex();
    return createIndex(grandparentItem->childPosition(parentItem), index.column(), parentItem);
}

int ZHelpContentModel::rowCount(const ZModelIndex &parent) const
{
    ZHelpContentItem *item = contentItemAt(parent);
    return item ? item->childCount() : 0;
}

int ZHelpContentModel::columnCount(const ZModelIndex &) const
{
    return 1;
}
