#ifndef ZINDEX_P_H
#define ZINDEX_P_H

#include "clucene/zcluceneengine_p.h"
#include "clucene/zindexreader.h"
#include "clucene/zindexwriter.h"

class ZCLuceneIndexReaderPrivate : public ZCLuceneEngineRecord<lucene::index::IndexReader>
{
public:
    ZCLuceneIndexReaderPrivate() : ZCLuceneEngineRecord("zindexreader", 43) {}
    lucene::index::IndexReader *reader() const { return object; }
};

class ZCLuceneIndexWriterPrivate : public ZCLuceneEngineRecord<lucene::index::IndexWriter>
{
public:
    ZCLuceneIndexWriterPrivate() : ZCLuceneEngineRecord("zindexwriter", 43) {}
    lucene::index::IndexWriter *writer() const { return object; }
    // Shared by every record of one engine writer, as an engine setting would be.
    struct Setting { zint64 value = 10000; };
    std::shared_ptr<Setting> commitLockTimeout = std::make_shared<Setting>();
};

class ZCLuceneIndexAccess
{
public:
    static ZCLuceneIndexReaderPrivate *record(const ZCLuceneIndexReader &r) { return r.d.data(); }
    static ZCLuceneIndexReaderPrivate *writable(ZCLuceneIndexReader &r) { return writeRecord(r.d); }
    static ZCLuceneIndexReader emptyReader() { return ZCLuceneIndexReader(); }
};

#endif // ZINDEX_P_H
