#ifndef ZHELPINDEXMODEL_P_H
#define ZHELPINDEXMODEL_P_H

#include "corelib/text/zstringlist.h"
#include "corelib/thread/zmutex.h"
#include "corelib/thread/zthread.h"
#include "corelib/tools/zlist.h"
#include "corelib/tools/zmap.h"
#include "corelib/tools/zset.h"
#include "help/zhelpglobal.h"

class ZHelpDBReader;
class ZHelpEngineCorePrivate;

// Gathers the sorted distinct keywords on its own thread, with the engine readers that had
// keywords and the index ids that match the filter in each.
class Z_HELP_EXPORT ZHelpIndexProvider : public ZThread
{
public:
    explicit ZHelpIndexProvider(ZHelpEngineCorePrivate *helpEngine);
    ~ZHelpIndexProvider() override;

    void startCollecting(const ZString &customFilterName);
    void abortCollecting();
    ZStringList collectedKeywords() const;
    ZList<ZHelpDBReader *> collectedReaders() const;
    ZSet<int> indexIdsOf(ZHelpDBReader *reader) const;
    // Empties what a pending take-over would bring: it points at readers about to go.
    void discardCollected();

private:
    void run() override;

    ZHelpEngineCorePrivate *m_helpEngine;
    ZStringList m_indices;
    ZList<ZHelpDBReader *> m_activeReaders;
    ZMap<ZHelpDBReader *, ZSet<int>> m_indexIds;
    ZStringList m_filterAttributes;
    mutable ZMutex m_mutex;
    bool m_abort = false;
};

#endif // ZHELPINDEXMODEL_P_H
