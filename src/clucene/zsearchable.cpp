#include "clucene/zdocument_p.h"
#include "clucene/zindex_p.h"
#include "clucene/zquery_p.h"
#include "clucene/zsearchable_p.h"

#include "corelib/text/zstringlist.h"

#include <vector>

using namespace lucene::search;

namespace {
typedef std::unique_ptr<ZCLuceneChar[]> EngineText;

[[noreturn]] void throwInvalidHit(int index)
{
    char message[64];
    std::snprintf(message, sizeof message, "Not a valid hit number: %d", index);
    throw CLuceneError(CL_ERR_IndexOutOfBounds, message, false);
}
}

// Filter

ZCLuceneFilter::ZCLuceneFilter() : d(new ZCLuceneFilterPrivate) {}
ZCLuceneFilter::ZCLuceneFilter(const ZCLuceneFilter &other) = default;
ZCLuceneFilter &ZCLuceneFilter::operator=(const ZCLuceneFilter &other) = default;
ZCLuceneFilter::~ZCLuceneFilter() = default;

// Sort

ZCLuceneSort::ZCLuceneSort() : d(new ZCLuceneSortPrivate)
{
    d->own(new Sort());
}

ZCLuceneSort::ZCLuceneSort(const ZStringList &fieldNames) : ZCLuceneSort()
{
    setSort(fieldNames);
}

ZCLuceneSort::ZCLuceneSort(const ZString &field, bool reverse) : ZCLuceneSort()
{
    setSort(field, reverse);
}

ZCLuceneSort::ZCLuceneSort(const ZCLuceneSort &other) = default;
ZCLuceneSort &ZCLuceneSort::operator=(const ZCLuceneSort &other) = default;
ZCLuceneSort::~ZCLuceneSort() = default;

ZString ZCLuceneSort::toString() const
{
    return takeEngineString(d->sort()->toString());
}

void ZCLuceneSort::setSort(const ZStringList &fieldNames)
{
    std::vector<EngineText> names;
    std::vector<const TCHAR *> array;
    for (int i = 0; i < fieldNames.size(); ++i) {
        names.emplace_back(toEngineString(fieldNames.at(i)));
        array.push_back(names.back().get());
    }
    array.push_back(nullptr);
    writeRecord(d)->sort()->setSort(array.data());
}

void ZCLuceneSort::setSort(const ZString &field, bool reverse)
{
    EngineText name(toEngineString(field));
    writeRecord(d)->sort()->setSort(name.get(), reverse);
}

// Hits

ZCLuceneHits::ZCLuceneHits(const ZCLuceneSearcher &searcher, const ZCLuceneQuery &query,
                           const ZCLuceneFilter &filter)
    : d(new ZCLuceneHitsPrivate)
{
    // A bare or closed searcher has nothing to search: no hits.
    if (Searcher *s = searcher.d->openSearcher())
        d->own(new Hits(s, ZCLuceneQueryAccess::query(query), filter.d->filter()));
}

ZCLuceneHits::ZCLuceneHits(const ZCLuceneSearcher &searcher, const ZCLuceneQuery &query,
                           const ZCLuceneFilter &filter, const ZCLuceneSort &sort)
    : d(new ZCLuceneHitsPrivate)
{
    if (Searcher *s = searcher.d->openSearcher())
        d->own(new Hits(s, ZCLuceneQueryAccess::query(query), filter.d->filter(), sort.d->sort()));
}

ZCLuceneHits::ZCLuceneHits(const ZCLuceneHits &other) = default;
ZCLuceneHits &ZCLuceneHits::operator=(const ZCLuceneHits &other) = default;
ZCLuceneHits::~ZCLuceneHits() = default;

int ZCLuceneHits::length() const
{
    return d->hits() ? int(d->hits()->length()) : 0;
}

ZCLuceneDocument ZCLuceneHits::document(int index)
{
    Hits *hits = writeRecord(d)->hits();
    if (!hits)
        throwInvalidHit(index);
    lucene::document::Document &engine = hits->doc(index);
    ZCLuceneDocument document;
    ZCLuceneDocumentAccess::writable(document)->refer(&engine);
    return document;
}

int ZCLuceneHits::id(int index)
{
    Hits *hits = writeRecord(d)->hits();
    if (!hits)
        throwInvalidHit(index);
    return hits->id(index);
}

double ZCLuceneHits::score(int index)
{
    Hits *hits = writeRecord(d)->hits();
    if (!hits)
        throwInvalidHit(index);
    return hits->score(index);
}

// Searchables

ZCLuceneSearchable::ZCLuceneSearchable() : d(new ZCLuceneSearchablePrivate) {}
ZCLuceneSearchable::ZCLuceneSearchable(const ZCLuceneSearchable &other) = default;
ZCLuceneSearchable &ZCLuceneSearchable::operator=(const ZCLuceneSearchable &other) = default;
ZCLuceneSearchable::~ZCLuceneSearchable() = default;

ZCLuceneSearcher::ZCLuceneSearcher() = default;
ZCLuceneSearcher::~ZCLuceneSearcher() = default;

ZCLuceneHits ZCLuceneSearcher::search(const ZCLuceneQuery &query)
{
    return search(query, ZCLuceneFilter());
}

ZCLuceneHits ZCLuceneSearcher::search(const ZCLuceneQuery &query, const ZCLuceneFilter &filter)
{
    return ZCLuceneHits(*this, query, filter);
}

ZCLuceneHits ZCLuceneSearcher::search(const ZCLuceneQuery &query, const ZCLuceneSort &sort)
{
    return ZCLuceneHits(*this, query, ZCLuceneFilter(), sort);
}

ZCLuceneHits ZCLuceneSearcher::search(const ZCLuceneQuery &query, const ZCLuceneFilter &filter,
                                      const ZCLuceneSort &sort)
{
    return ZCLuceneHits(*this, query, filter, sort);
}

ZCLuceneIndexSearcher::ZCLuceneIndexSearcher(const ZString &path)
    : reader(ZCLuceneIndexAccess::emptyReader())
{
    if (path.isEmpty())
        throwEmptyPath();
    auto *searcher = new IndexSearcher(engineLocalPath(path).constData());
    d->own(searcher);
    // The engine searcher owns the reader it opened.
    ZCLuceneIndexAccess::writable(reader)->refer(searcher->getReader());
}

ZCLuceneIndexSearcher::ZCLuceneIndexSearcher(const ZCLuceneIndexReader &reader)
    : reader(reader)
{
    d->own(new IndexSearcher(ZCLuceneIndexAccess::record(reader)->reader()));
}

ZCLuceneIndexSearcher::ZCLuceneIndexSearcher(const ZCLuceneIndexSearcher &other) = default;
ZCLuceneIndexSearcher &ZCLuceneIndexSearcher::operator=(const ZCLuceneIndexSearcher &other) = default;
ZCLuceneIndexSearcher::~ZCLuceneIndexSearcher() = default;

void ZCLuceneIndexSearcher::close()
{
    ZCLuceneSearchablePrivate *p = writeRecord(d);
    if (!p->searchable() || *p->closed)
        return;
    p->searchable()->close();
    *p->closed = true;
}

int ZCLuceneIndexSearcher::maxDoc() const
{
    const Searcher *s = d->openSearcher();
    return s ? s->maxDoc() : 0;
}

ZCLuceneIndexReader ZCLuceneIndexSearcher::getReader()
{
    if (*d->closed)
        return ZCLuceneIndexAccess::emptyReader();
    return reader;
}

bool ZCLuceneIndexSearcher::doc(int i, ZCLuceneDocument &document)
{
    Searcher *s = writeRecord(d)->openSearcher();
    if (!s)
        return false;
    ZCLuceneDocumentPrivate *doc = ZCLuceneDocumentAccess::writable(document);
    return static_cast<IndexSearcher *>(s)->doc(i, *doc->document());
}

ZCLuceneMultiSearcher::ZCLuceneMultiSearcher(const ZList<ZCLuceneSearchable> searchables)
{
    std::vector<Searchable *> array;
    for (int i = 0; i < searchables.size(); ++i)
        array.push_back(searchables.at(i).d->searchable());
    array.push_back(nullptr);
    d->own(new MultiSearcher(array.data()));
}

ZCLuceneMultiSearcher::~ZCLuceneMultiSearcher() = default;

void ZCLuceneMultiSearcher::close()
{
    ZCLuceneSearchablePrivate *p = writeRecord(d);
    if (!p->searchable() || *p->closed)
        return;
    p->searchable()->close();
    *p->closed = true;
}

int ZCLuceneMultiSearcher::maxDoc() const
{
    const Searcher *s = d->openSearcher();
    return s ? s->maxDoc() : 0;
}

int ZCLuceneMultiSearcher::subDoc(int index) const
{
    return static_cast<MultiSearcher *>(d->searchable())->subDoc(index);
}

int ZCLuceneMultiSearcher::subSearcher(int index) const
{
    return static_cast<MultiSearcher *>(d->searchable())->subSearcher(index);
}

int ZCLuceneMultiSearcher::searcherIndex(int index) const
{
    return static_cast<MultiSearcher *>(d->searchable())->searcherIndex(index);
}

bool ZCLuceneMultiSearcher::doc(int i, ZCLuceneDocument &document)
{
    Searcher *s = writeRecord(d)->openSearcher();
    if (!s)
        return false;
    return s->doc(i, ZCLuceneDocumentAccess::writable(document)->document());
}
