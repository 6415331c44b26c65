#ifndef ZSEARCHABLE_H
#define ZSEARCHABLE_H

#include "clucene/zcluceneglobal.h"
#include "clucene/zdocument.h"
#include "clucene/zindexreader.h"
#include "clucene/zquery.h"
#include "corelib/tools/zlist.h"
#include "corelib/tools/zshareddata.h"

class ZString;
class ZStringList;
class ZCLuceneSearchablePrivate;
class ZCLuceneHitsPrivate;
class ZCLuceneSortPrivate;
class ZCLuceneFilterPrivate;
class ZCLuceneSearcher;

// The absence of a filter: only the library makes one.
class Z_CLUCENE_EXPORT ZCLuceneFilter
{
public:
    ZCLuceneFilter(const ZCLuceneFilter &other);
    ZCLuceneFilter &operator=(const ZCLuceneFilter &other);

private:
    ZCLuceneFilter();
    virtual ~ZCLuceneFilter();
    friend class ZCLuceneSearcher;
    friend class ZCLuceneHits;
    ZExplicitlySharedDataPointer<ZCLuceneFilterPrivate> d;
};

// Hit order by field values, or by relevance then document number.
class Z_CLUCENE_EXPORT ZCLuceneSort
{
public:
    ZCLuceneSort();
    explicit ZCLuceneSort(const ZStringList &fieldNames);
    ZCLuceneSort(const ZString &field, bool reverse);
    ZCLuceneSort(const ZCLuceneSort &other);
    ZCLuceneSort &operator=(const ZCLuceneSort &other);
    virtual ~ZCLuceneSort();

    ZString toString() const;
    void setSort(const ZStringList &fieldNames);
    void setSort(const ZString &field, bool reverse);

private:
    friend class ZCLuceneHits;
    ZExplicitlySharedDataPointer<ZCLuceneSortPrivate> d;
};

// The result list of one search. It refers to the searcher, query and sort it was made
// with: keep them alive while reading it.
class Z_CLUCENE_EXPORT ZCLuceneHits
{
public:
    ZCLuceneHits(const ZCLuceneSearcher &searcher, const ZCLuceneQuery &query,
                 const ZCLuceneFilter &filter);
    ZCLuceneHits(const ZCLuceneSearcher &searcher, const ZCLuceneQuery &query,
                 const ZCLuceneFilter &filter, const ZCLuceneSort &sort);
    ZCLuceneHits(const ZCLuceneHits &other);
    ZCLuceneHits &operator=(const ZCLuceneHits &other);
    virtual ~ZCLuceneHits();

    // Valid while the hits live and until 200 other hits' documents have been read.
    ZCLuceneDocument document(int index);
    int length() const;
    int id(int index);
    double score(int index);

private:
    ZExplicitlySharedDataPointer<ZCLuceneHitsPrivate> d;
};

class Z_CLUCENE_EXPORT ZCLuceneSearchable
{
public:
    ZCLuceneSearchable(const ZCLuceneSearchable &other);
    ZCLuceneSearchable &operator=(const ZCLuceneSearchable &other);
    virtual ~ZCLuceneSearchable();

private:
    ZCLuceneSearchable();
    friend class ZCLuceneSearcher;
    friend class ZCLuceneIndexSearcher;
    friend class ZCLuceneMultiSearcher;
    friend class ZCLuceneHits;
    ZExplicitlySharedDataPointer<ZCLuceneSearchablePrivate> d;
};

class Z_CLUCENE_EXPORT ZCLuceneSearcher : public ZCLuceneSearchable
{
public:
    ZCLuceneSearcher();
    ~ZCLuceneSearcher() override;

    ZCLuceneHits search(const ZCLuceneQuery &query);
    ZCLuceneHits search(const ZCLuceneQuery &query, const ZCLuceneFilter &filter);
    ZCLuceneHits search(const ZCLuceneQuery &query, const ZCLuceneSort &sort);
    ZCLuceneHits search(const ZCLuceneQuery &query, const ZCLuceneFilter &filter,
                        const ZCLuceneSort &sort);
};

class Z_CLUCENE_EXPORT ZCLuceneIndexSearcher : public ZCLuceneSearcher
{
public:
    explicit ZCLuceneIndexSearcher(const ZString &path);
    explicit ZCLuceneIndexSearcher(const ZCLuceneIndexReader &reader);
    ZCLuceneIndexSearcher(const ZCLuceneIndexSearcher &other);
    ZCLuceneIndexSearcher &operator=(const ZCLuceneIndexSearcher &other);
    ~ZCLuceneIndexSearcher() override;

    void close();
    int maxDoc() const;
    ZCLuceneIndexReader getReader();
    bool doc(int i, ZCLuceneDocument &document);

private:
    ZCLuceneIndexReader reader;
};

// Searches several searchables as one; they must outlive it.
class Z_CLUCENE_EXPORT ZCLuceneMultiSearcher : public ZCLuceneSearcher
{
public:
    explicit ZCLuceneMultiSearcher(const ZList<ZCLuceneSearchable> searchables);
    ~ZCLuceneMultiSearcher() override;

    void close();
    int maxDoc() const;
    int subDoc(int index) const;
    int subSearcher(int index) const;
    int searcherIndex(int index) const;
    bool doc(int i, ZCLuceneDocument &document);
};

#endif // ZSEARCHABLE_H
