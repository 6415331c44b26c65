#include "help/zhelpsearchindexreader_p.h"

#include <climits>

namespace fulltextsearch {

ZHelpSearchIndexReader::ZHelpSearchIndexReader() : ZThread(nullptr) {}

ZHelpSearchIndexReader::~ZHelpSearchIndexReader()
{
    {
        ZMutexLocker lock(&stateMutex);
        cancelRequested = true;
    }
    wait(ULONG_MAX);
}

void ZHelpSearchIndexReader::cancelSearching()
{
    ZMutexLocker lock(&stateMutex);
    cancelRequested = true;
}

void ZHelpSearchIndexReader::startSearch(const ZString &collectionFile, const ZString &indexFilesFolder,
                                         const ZList<ZHelpSearchQuery> &queryList)
{
    wait(ULONG_MAX);
    // The thread is not running: nothing else touches the run's state.
    foundHits.clear();
    cancelRequested = false;
    queries = queryList;
    collectionFilePath = collectionFile;
    indexFolder = indexFilesFolder;
    start(NormalPriority);
}

int ZHelpSearchIndexReader::hitCount() const
{
    ZMutexLocker lock(&stateMutex);
    return foundHits.size();
}

ZList<ZPair<ZString, ZString>> ZHelpSearchIndexReader::hits(int start, int end) const
{
    ZList<ZPair<ZString, ZString>> result;
    ZMutexLocker lock(&stateMutex);
    for (int i = zMax(start, 0); i < end && i < foundHits.size(); ++i)
        result.append(foundHits.at(i));
    return result;
}

} // namespace fulltextsearch
