#ifndef ZHELPSEARCHINDEXREADER_P_H
#define ZHELPSEARCHINDEXREADER_P_H

#include "corelib/kernel/zvariant.h"
#include "corelib/thread/zmutex.h"
#include "corelib/thread/zthread.h"
#include "corelib/tools/zlist.h"
#include "help/zhelpglobal.h"
#include "help/zhelpsearchquery.h"

namespace fulltextsearch {

// A search thread: one run per startSearch; hits are (URL, title) pairs read out by range
// from any thread while the run appends them.
class Z_HELP_EXPORT ZHelpSearchIndexReader : public ZThread
{
    Z_OBJECT

public:
    ZHelpSearchIndexReader();
    ~ZHelpSearchIndexReader() override;

    void cancelSearching();
    void startSearch(const ZString &collectionFile, const ZString &indexFilesFolder,
                     const ZList<ZHelpSearchQuery> &queryList);
    int hitCount() const;
    // Entries start..end-1, clipped to the list; a negative start counts from 0.
    ZList<ZPair<ZString, ZString>> hits(int start, int end) const;

Z_SIGNALS:
    void searchingStarted();
    void searchingFinished(int hits);

protected:
    mutable ZMutex stateMutex;
    ZList<ZPair<ZString, ZString>> foundHits;
    bool cancelRequested = false;
    ZString collectionFilePath;
    ZList<ZHelpSearchQuery> queries;
    ZString indexFolder;
};

} // namespace fulltextsearch

#endif // ZHELPSEARCHINDEXREADER_P_H
