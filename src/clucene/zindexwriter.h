#ifndef ZINDEXWRITER_H
#define ZINDEXWRITER_H

#include "clucene/zindexreader.h"

class ZCLuceneIndexWriterPrivate;

// Creates or opens an index and adds analysed documents; holds the index's write lock until
// close().
class Z_CLUCENE_EXPORT ZCLuceneIndexWriter
{
public:
    ZCLuceneIndexWriter(const ZString &path, ZCLuceneAnalyzer &analyzer, bool create,
                        bool closeDir = true);
    ZCLuceneIndexWriter(const ZCLuceneIndexWriter &other);
    ZCLuceneIndexWriter &operator=(const ZCLuceneIndexWriter &other);
    virtual ~ZCLuceneIndexWriter();

    void close();
    void optimize();
    int docCount();
    ZCLuceneAnalyzer getAnalyzer();
    void addDocument(ZCLuceneDocument &document, ZCLuceneAnalyzer &analyzer);
    void addIndexes(const ZList<ZCLuceneIndexReader *> &readers);

    int getMaxFieldLength() const;
    void setMaxFieldLength(int maxFieldLength);
    int getMaxBufferedDocs() const;
    void setMaxBufferedDocs(int maxBufferedDocs);
    int getMinMergeDocs() const;
    void setMinMergeDocs(int minMergeDocs);
    int getMergeFactor() const;
    void setMergeFactor(int mergeFactor);
    int getMaxMergeDocs() const;
    void setMaxMergeDocs(int maxMergeDocs);
    int getTermIndexInterval() const;
    void setTermIndexInterval(int interval);
    zint64 getWriteLockTimeout() const;
    void setWriteLockTimeout(zint64 writeLockTimeout);
    zint64 getCommitLockTimeout() const;
    void setCommitLockTimeout(zint64 commitLockTimeout);
    bool getUseCompoundFile() const;
    void setUseCompoundFile(bool value);

private:
    friend class ZCLuceneIndexAccess;
    ZExplicitlySharedDataPointer<ZCLuceneIndexWriterPrivate> d;
    ZCLuceneAnalyzer analyzer;
};

#endif // ZINDEXWRITER_H
