#ifndef ZINDEXREADER_H
#define ZINDEXREADER_H

#include "clucene/zanalyzer.h"
#include "clucene/zcluceneglobal.h"
#include "clucene/zdocument.h"
#include "corelib/tools/zlist.h"
#include "corelib/tools/zshareddata.h"

class ZString;
class ZCLuceneIndexReaderPrivate;

// An open index: stored documents, deletions, norms. The statics ask about an index
// directory without opening it.
class Z_CLUCENE_EXPORT ZCLuceneIndexReader
{
public:
    ZCLuceneIndexReader(const ZCLuceneIndexReader &other);
    ZCLuceneIndexReader &operator=(const ZCLuceneIndexReader &other);
    virtual ~ZCLuceneIndexReader();

    static bool isLuceneFile(const ZString &filename);
    static bool indexExists(const ZString &directory);
    static ZCLuceneIndexReader open(const ZString &path);
    static void unlock(const ZString &directory);
    static bool isLocked(const ZString &directory);
    static zuint64 lastModified(const ZString &directory);
    static zint64 getCurrentVersion(const ZString &directory);

    void close();
    bool isCurrent();
    zint64 getVersion();
    void undeleteAll();
    void deleteDocument(int docNum);
    int deleteDocuments(const ZCLuceneTerm &term);
    bool hasNorms(const ZString &field);
    bool document(int index, ZCLuceneDocument &document);
    void setNorm(int doc, const ZString &field, double value);
    void setNorm(int doc, const ZString &field, zuint8 value);

private:
    ZCLuceneIndexReader();
    friend class ZCLuceneIndexWriter;
    friend class ZCLuceneIndexSearcher;
    friend class ZCLuceneIndexAccess;
    ZExplicitlySharedDataPointer<ZCLuceneIndexReaderPrivate> d;
};

#endif // ZINDEXREADER_H
