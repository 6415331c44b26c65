#ifndef ZQUERYPARSER_H
#define ZQUERYPARSER_H

#include "clucene/zanalyzer.h"
#include "clucene/zcluceneglobal.h"
#include "clucene/zquery.h"
#include "corelib/text/zstring.h"

class ZStringList;
class ZCLuceneQueryParserPrivate;

// Turns query text into a query over a default field. The caller owns the queries it returns.
class Z_CLUCENE_EXPORT ZCLuceneQueryParser
{
public:
    ZCLuceneQueryParser(const ZString &field, ZCLuceneAnalyzer &analyzer);
    ZCLuceneQueryParser(const ZCLuceneQueryParser &other);
    ZCLuceneQueryParser &operator=(const ZCLuceneQueryParser &other);
    virtual ~ZCLuceneQueryParser();

    ZCLuceneQuery *parse(const ZString &query);
    ZCLuceneQuery *parse(ZCLuceneReader &reader);
    static ZCLuceneQuery *parse(const ZString &query, const ZString &field,
                                ZCLuceneAnalyzer &analyzer);
    ZCLuceneAnalyzer getAnalyzer();
    ZString getField();

private:
    ZExplicitlySharedDataPointer<ZCLuceneQueryParserPrivate> d;
    ZString field;
    ZCLuceneAnalyzer analyzer;
};

// Parses one text over several fields into a boolean query of one clause per field.
class Z_CLUCENE_EXPORT ZCLuceneMultiFieldQueryParser : public ZCLuceneQueryParser
{
public:
    enum FieldFlags { NormalField = 0, RequiredField = 1, ProhibitedField = 2 };

    ZCLuceneMultiFieldQueryParser(const ZStringList &fieldList, ZCLuceneAnalyzer &analyzer);
    ~ZCLuceneMultiFieldQueryParser() override;

    static ZCLuceneQuery *parse(const ZString &query, const ZStringList &fieldList,
                                ZCLuceneAnalyzer &analyzer);
    // Null when there are fewer flags than fields.
    static ZCLuceneQuery *parse(const ZString &query, const ZStringList &fieldList,
                                ZList<FieldFlags> flags, ZCLuceneAnalyzer &analyzer);
};

#endif // ZQUERYPARSER_H
