#ifndef ZSEARCHABLE_P_H
#define ZSEARCHABLE_P_H

#include "clucene/zcluceneengine_p.h"
#include "clucene/zsearchable.h"

class ZCLuceneSearchablePrivate : public ZCLuceneEngineRecord<lucene::search::Searchable>
{
public:
    ZCLuceneSearchablePrivate() : ZCLuceneEngineRecord("zsearchable", 42) {}
    lucene::search::Searchable *searchable() const { return object; }
    // A closed searcher answers with no hits; shared by every record of one engine searcher.
    std::shared_ptr<bool> closed = std::make_shared<bool>(false);
    lucene::search::Searcher *openSearcher() const
    {
        return *closed ? nullptr : dynamic_cast<lucene::search::Searcher *>(object);
    }
};

class ZCLuceneHitsPrivate : public ZCLuceneEngineRecord<lucene::search::Hits>
{
public:
    ZCLuceneHitsPrivate() : ZCLuceneEngineRecord("zhits", 43) {}
    lucene::search::Hits *hits() const { return object; }
};

class ZCLuceneSortPrivate : public ZCLuceneEngineRecord<lucene::search::Sort>
{
public:
    ZCLuceneSortPrivate() : ZCLuceneEngineRecord("zsort", 43) {}
    lucene::search::Sort *sort() const { return object; }
};

class ZCLuceneFilterPrivate : public ZCLuceneEngineRecord<lucene::search::Filter>
{
public:
    ZCLuceneFilterPrivate() : ZCLuceneEngineRecord("zfilter", 42) {}
    lucene::search::Filter *filter() const { return object; }
};

#endif // ZSEARCHABLE_P_H
