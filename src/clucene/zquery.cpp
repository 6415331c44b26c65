#include "clucene/zdocument_p.h"
#include "clucene/zquery_p.h"

using namespace lucene::search;

namespace {
typedef std::unique_ptr<ZCLuceneChar[]> EngineText;

lucene::index::Term *engineTerm(const ZCLuceneTerm &term)
{
    return ZCLuceneDocumentAccess::term(term);
}
}

ZCLuceneOwnedQueries::~ZCLuceneOwnedQueries()
{
    for (ZCLuceneQuery *q : queries)
        delete q;
}

ZCLuceneQuery::ZCLuceneQuery() : d(new ZCLuceneQueryPrivate) {}
ZCLuceneQuery::ZCLuceneQuery(const ZCLuceneQuery &other) = default;
ZCLuceneQuery &ZCLuceneQuery::operator=(const ZCLuceneQuery &other) = default;
ZCLuceneQuery::~ZCLuceneQuery() = default;

void ZCLuceneQuery::setBoost(double boost) { writeRecord(d)->query()->setBoost(float_t(boost)); }
double ZCLuceneQuery::getBoost() const { return d->query()->getBoost(); }

// This engine names its query kinds in 8-bit text.
ZString ZCLuceneQuery::getQueryName() const
{
    return ZString::fromLatin1(d->query()->getObjectName());
}

bool ZCLuceneQuery::instanceOf(const ZString &name) const
{
    return name == getQueryName();
}

ZString ZCLuceneQuery::toString(const ZString &field) const
{
    EngineText f(toEngineString(field));
    return takeEngineString(d->query()->toString(f.get()));
}

ZString ZCLuceneQuery::toString() const
{
    return takeEngineString(d->query()->toString());
}

unsigned int ZCLuceneQuery::hashCode() const
{
    return unsigned(d->query()->hashCode());
}

bool ZCLuceneQuery::equals(const ZCLuceneQuery &other) const
{
    return d->query()->equals(other.d->query());
}

ZCLucenePrefixQuery::ZCLucenePrefixQuery(const ZCLuceneTerm &prefix) : prefix(prefix)
{
    d->own(new PrefixQuery(engineTerm(prefix)));
}

ZCLucenePrefixQuery::~ZCLucenePrefixQuery() = default;
ZString ZCLucenePrefixQuery::getClassName() { return ZString::fromLatin1(PrefixQuery::getClassName()); }
ZCLuceneTerm ZCLucenePrefixQuery::getPrefix() const { return prefix; }

ZCLuceneRangeQuery::ZCLuceneRangeQuery(const ZCLuceneTerm &lowerTerm,
                                       const ZCLuceneTerm &upperTerm, bool inclusive)
    : lowerTerm(lowerTerm), upperTerm(upperTerm)
{
    d->own(new RangeQuery(engineTerm(lowerTerm), engineTerm(upperTerm), inclusive));
}

ZCLuceneRangeQuery::~ZCLuceneRangeQuery() = default;
ZString ZCLuceneRangeQuery::getClassName() { return ZString::fromLatin1(RangeQuery::getClassName()); }
ZCLuceneTerm ZCLuceneRangeQuery::getLowerTerm() const { return lowerTerm; }
ZCLuceneTerm ZCLuceneRangeQuery::getUpperTerm() const { return upperTerm; }

bool ZCLuceneRangeQuery::isInclusive() const
{
    return static_cast<RangeQuery *>(d->query())->isInclusive();
}

ZString ZCLuceneRangeQuery::getField() const
{
    return fromEngineString(static_cast<RangeQuery *>(d->query())->getField());
}

ZCLuceneTermQuery::ZCLuceneTermQuery(const ZCLuceneTerm &term) : term(term)
{
    d->own(new TermQuery(engineTerm(term)));
}

ZCLuceneTermQuery::~ZCLuceneTermQuery() = default;
ZString ZCLuceneTermQuery::getClassName() { return ZString::fromLatin1(TermQuery::getClassName()); }
ZCLuceneTerm ZCLuceneTermQuery::getTerm() const { return term; }

ZCLuceneBooleanQuery::ZCLuceneBooleanQuery()
{
    d->owned = std::make_shared<ZCLuceneOwnedQueries>();
    d->own(new BooleanQuery());
}

ZCLuceneBooleanQuery::~ZCLuceneBooleanQuery() = default;
ZString ZCLuceneBooleanQuery::getClassName() { return ZString::fromLatin1(BooleanQuery::getClassName()); }

unsigned int ZCLuceneBooleanQuery::getClauseCount() const
{
    return unsigned(static_cast<BooleanQuery *>(d->query())->getClauseCount());
}

unsigned int ZCLuceneBooleanQuery::getMaxClauseCount() const
{
    return unsigned(BooleanQuery::getMaxClauseCount());
}

void ZCLuceneBooleanQuery::setMaxClauseCount(unsigned int max)
{
    BooleanQuery::setMaxClauseCount(max);
}

void ZCLuceneBooleanQuery::add(ZCLuceneQuery *query, bool required, bool prohibited)
{
    add(query, false, required, prohibited);
}

void ZCLuceneBooleanQuery::add(ZCLuceneQuery *query, bool delQuery, bool required,
                               bool prohibited)
{
    ZCLuceneQueryPrivate *p = writeRecord(d);
    auto *engine = static_cast<BooleanQuery *>(p->query());
    if (!engine)
        return;
    // This engine deletes a sub-query it refuses when it was to own it; refusing here first
    // leaves the sub-query with the caller.
    if (engine->getClauseCount() >= BooleanQuery::getMaxClauseCount())
        throw CLuceneError(CL_ERR_TooManyClauses, "Too Many Clauses", false);
    ZCLuceneQueryPrivate *sub = writeRecord(query->d);
    engine->add(sub->query(), delQuery, required, prohibited);
    // Only a clause the engine took hands the sub-query over.
    if (delQuery) {
        p->owned->queries.push_back(query);
        sub->handOver();
    }
}

ZCLucenePhraseQuery::ZCLucenePhraseQuery()
{
    d->own(new PhraseQuery());
}

ZCLucenePhraseQuery::~ZCLucenePhraseQuery() = default;
ZString ZCLucenePhraseQuery::getClassName() { return ZString::fromLatin1(PhraseQuery::getClassName()); }
int ZCLucenePhraseQuery::getSlop() const { return static_cast<PhraseQuery *>(d->query())->getSlop(); }
void ZCLucenePhraseQuery::setSlop(int slop) { static_cast<PhraseQuery *>(writeRecord(d)->query())->setSlop(slop); }

void ZCLucenePhraseQuery::addTerm(const ZCLuceneTerm &term)
{
    static_cast<PhraseQuery *>(writeRecord(d)->query())->add(engineTerm(term));
    termList.append(term);
}

void ZCLucenePhraseQuery::addTerm(const ZCLuceneTerm &term, int position)
{
    static_cast<PhraseQuery *>(writeRecord(d)->query())->add(engineTerm(term), position);
    termList.insert(std::max(0, std::min(position, termList.size())), term);
}

ZString ZCLucenePhraseQuery::getFieldName() const
{
    return fromEngineString(static_cast<PhraseQuery *>(d->query())->getFieldName());
}

ZList<ZCLuceneTerm> ZCLucenePhraseQuery::getTerms() const
{
    return termList;
}
