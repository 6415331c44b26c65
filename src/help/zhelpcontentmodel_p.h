#ifndef ZHELPCONTENTMODEL_P_H
#define ZHELPCONTENTMODEL_P_H

#include "corelib/text/zstringlist.h"
#include "corelib/thread/zmutex.h"
#include "corelib/thread/zthread.h"
#include "corelib/tools/zlist.h"
#include "help/zhelpglobal.h"

class ZByteArray;
class ZHelpContentItem;
class ZHelpDBReader;
class ZHelpEngineCorePrivate;

// Builds content trees on its own thread; each run queues one root for the model, which
// takes it over when the thread's finished() arrives.
class Z_HELP_EXPORT ZHelpContentProvider : public ZThread
{
public:
    explicit ZHelpContentProvider(ZHelpEngineCorePrivate *helpEngine);
    ~ZHelpContentProvider() override;

    void startCollecting(const ZString &customFilterName);
    void abortCollecting();
    // The oldest queued root, now the caller's; null when none is queued.
    ZHelpContentItem *takeRoot();
    int nextRootChildCount() const;
    // Drops the queued roots: their items point at readers about to go.
    void discardQueuedRoots();

    // An empty root, and the tree of one contents blob appended to a root; top-level items
    // are appended under the mutex when one is given.
    static ZHelpContentItem *newRoot();
    static void appendBlob(const ZByteArray &blob, ZHelpDBReader *engineReader,
                           ZHelpContentItem *root, ZMutex *mutex);

private:
    void run() override;

    ZHelpEngineCorePrivate *m_helpEngine;
    ZHelpContentItem *m_rootItem = nullptr;
    ZStringList m_filterAttributes;
    ZList<ZHelpContentItem *> m_rootItems;
    mutable ZMutex m_mutex;
    bool m_abort = false;
};

#endif // ZHELPCONTENTMODEL_P_H
