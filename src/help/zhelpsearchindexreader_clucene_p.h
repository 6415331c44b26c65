#ifndef ZHELPSEARCHINDEXREADER_CLUCENE_P_H
#define ZHELPSEARCHINDEXREADER_CLUCENE_P_H

#include "help/zhelpsearchindexreader_p.h"

class ZCLuceneAnalyzer;
class ZCLuceneBooleanQuery;
class ZCLuceneHits;
class ZHelpEngineCore;

namespace fulltextsearch {
namespace clucene {

// Answers a query list from the engine index: title hits, then content hits, each page once,
// with a relaxed second pass when the first finds nothing and a re-ranking of the leading
// hits by how often the plain words occur in them.
class Z_HELP_EXPORT ZHelpSearchIndexReaderClucene : public ZHelpSearchIndexReader
{
    Z_OBJECT

public:
    ZHelpSearchIndexReaderClucene();
    ~ZHelpSearchIndexReaderClucene() override;

    static bool hasNegation(const ZHelpSearchQuery &query);
    static bool composeFieldQuery(const ZList<ZHelpSearchQuery> &queryList, const ZString &fieldName,
                                  const ZStringList &filterAttributes, ZCLuceneBooleanQuery &booleanQuery,
                                  ZCLuceneAnalyzer &analyzer);
    static bool composeRelaxedQuery(const ZList<ZHelpSearchQuery> &queryList, const ZString &fieldName,
                                    const ZStringList &filterAttributes, ZCLuceneBooleanQuery &booleanQuery,
                                    ZCLuceneAnalyzer &analyzer);
    // The terms re-ranking counts for one plain-words record.
    static ZStringList rerankTerms(const ZHelpSearchQuery &query);

private:
    void run() override;
    bool collect(const ZStringList &namespaces, const ZList<ZCLuceneHits *> &results);
    void rerankHits(ZHelpEngineCore *engine, const ZList<ZHelpSearchQuery> &queryList);
};

} // namespace clucene
} // namespace fulltextsearch

#endif // ZHELPSEARCHINDEXREADER_CLUCENE_P_H
