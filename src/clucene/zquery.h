#ifndef ZQUERY_H
#define ZQUERY_H

#include "clucene/zcluceneglobal.h"
#include "clucene/zdocument.h"
#include "corelib/tools/zlist.h"
#include "corelib/tools/zshareddata.h"

class ZString;
class ZCLuceneQueryPrivate;

// What a search looks for. Copies share one engine query.
class Z_CLUCENE_EXPORT ZCLuceneQuery
{
public:
    ZCLuceneQuery(const ZCLuceneQuery &other);
    ZCLuceneQuery &operator=(const ZCLuceneQuery &other);
    virtual ~ZCLuceneQuery();

    void setBoost(double boost);
    double getBoost() const;
    ZString getQueryName() const;
    bool instanceOf(const ZString &name) const;
    ZString toString(const ZString &field) const;
    ZString toString() const;
    unsigned int hashCode() const;
    bool equals(const ZCLuceneQuery &other) const;

protected:
    ZCLuceneQuery();
    friend class ZCLuceneBooleanQuery;
    friend class ZCLuceneQueryParser;
    friend class ZCLuceneQueryAccess;
    ZExplicitlySharedDataPointer<ZCLuceneQueryPrivate> d;
};

class Z_CLUCENE_EXPORT ZCLucenePrefixQuery : public ZCLuceneQuery
{
public:
    explicit ZCLucenePrefixQuery(const ZCLuceneTerm &prefix);
    ~ZCLucenePrefixQuery() override;
    static ZString getClassName();
    ZCLuceneTerm getPrefix() const;

private:
    ZCLuceneTerm prefix;
};

class Z_CLUCENE_EXPORT ZCLuceneRangeQuery : public ZCLuceneQuery
{
public:
    ZCLuceneRangeQuery(const ZCLuceneTerm &lowerTerm, const ZCLuceneTerm &upperTerm, bool inclusive);
    ~ZCLuceneRangeQuery() override;
    static ZString getClassName();
    ZCLuceneTerm getLowerTerm() const;
    ZCLuceneTerm getUpperTerm() const;
    bool isInclusive() const;
    ZString getField() const;

private:
    ZCLuceneTerm lowerTerm;
    ZCLuceneTerm upperTerm;
};

class Z_CLUCENE_EXPORT ZCLuceneTermQuery : public ZCLuceneQuery
{
public:
    explicit ZCLuceneTermQuery(const ZCLuceneTerm &term);
    ~ZCLuceneTermQuery() override;
    static ZString getClassName();
    ZCLuceneTerm getTerm() const;

private:
    ZCLuceneTerm term;
};

// Combines sub-queries as required, prohibited or optional clauses. Sub-queries added with
// delQuery set belong to the query's last copy from then on.
class Z_CLUCENE_EXPORT ZCLuceneBooleanQuery : public ZCLuceneQuery
{
public:
    ZCLuceneBooleanQuery();
    ~ZCLuceneBooleanQuery() override;
    static ZString getClassName();
    unsigned int getClauseCount() const;
    // One limit for the whole process, not for this query.
    unsigned int getMaxClauseCount() const;
    void setMaxClauseCount(unsigned int max);
    void add(ZCLuceneQuery *query, bool required, bool prohibited);
    void add(ZCLuceneQuery *query, bool delQuery, bool required, bool prohibited);
};

class Z_CLUCENE_EXPORT ZCLucenePhraseQuery : public ZCLuceneQuery
{
public:
    ZCLucenePhraseQuery();
    ~ZCLucenePhraseQuery() override;
    static ZString getClassName();
    int getSlop() const;
    void setSlop(int slop);
    void addTerm(const ZCLuceneTerm &term);
    void addTerm(const ZCLuceneTerm &term, int position);
    ZString getFieldName() const;
    ZList<ZCLuceneTerm> getTerms() const;

private:
    ZList<ZCLuceneTerm> termList;
};

#endif // ZQUERY_H
