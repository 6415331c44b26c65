#ifndef ZQUERY_P_H
#define ZQUERY_P_H

#include "clucene/zcluceneengine_p.h"
#include "clucene/zquery.h"
#include "clucene/zqueryparser.h"

#include <vector>

// Sub-query handles a boolean query took over; deleted with its last record.
struct ZCLuceneOwnedQueries
{
    ~ZCLuceneOwnedQueries();
    std::vector<ZCLuceneQuery *> queries;
};

class ZCLuceneQueryPrivate : public ZCLuceneEngineRecord<lucene::search::Query>
{
public:
    ZCLuceneQueryPrivate() : ZCLuceneEngineRecord("zquery", 44) {}
    lucene::search::Query *query() const { return object; }
    std::shared_ptr<ZCLuceneOwnedQueries> owned;
};

class ZCLuceneQueryParserPrivate : public ZCLuceneEngineRecord<lucene::queryParser::QueryParser>
{
public:
    ZCLuceneQueryParserPrivate() : ZCLuceneEngineRecord("zqueryparser", 44) {}
    lucene::queryParser::QueryParser *queryParser() const { return object; }
};

class ZCLuceneQueryAccess
{
public:
    static lucene::search::Query *query(const ZCLuceneQuery &q) { return q.d->query(); }
    static const ZCLuceneQueryPrivate *record(const ZCLuceneQuery &q) { return q.d.constData(); }
};

#endif // ZQUERY_P_H
