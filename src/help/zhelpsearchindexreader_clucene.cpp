#include "help/zhelpsearchindexreader_clucene_p.h"

#include "clucene/zanalyzer.h"
#include "clucene/zdocument.h"
#include "clucene/zindexreader.h"
#include "clucene/zquery.h"
#include "clucene/zqueryparser.h"
#include "clucene/zsearchable.h"
#include "corelib/global/zlogging.h"
#include "corelib/io/zfileinfo.h"
#include "corelib/io/zurl.h"
#include "corelib/tools/zset.h"
#include "help/zhelpenginecore.h"
#include "help/zhelpsearchindexwriter_clucene_p.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace fulltextsearch {
namespace clucene {

namespace {

void addParsed(const ZString &text, const ZString &fieldName, ZCLuceneAnalyzer &analyzer,
               ZCLuceneBooleanQuery &booleanQuery, bool required, bool *added)
{
    if (ZCLuceneQuery *query = ZCLuceneQueryParser::parse(text, fieldName, analyzer)) {
        booleanQuery.add(query, true, required, false);
        *added = true;
    }
}

ZStringList englishStopWords()
{
    static const ZStringList words = ZCLuceneStopAnalyzer().englishStopWords();
    return words;
}

bool addPlainWordClauses(const ZHelpSearchQuery &query, const ZString &fieldName, bool termsRequired,
                         ZCLuceneBooleanQuery &booleanQuery, ZCLuceneAnalyzer &analyzer)
{
    bool added = false;
    for (const ZString &word : query.words)
        addParsed(word.toLower(), fieldName, analyzer, booleanQuery, termsRequired, &added);
    return added;
}

bool addSimilarWordClauses(const ZHelpSearchQuery &query, const ZString &fieldName,
                           ZCLuceneBooleanQuery &booleanQuery, ZCLuceneAnalyzer &analyzer)
{
    bool added = false;
    for (const ZString &word : query.words) {
        if (!word.isEmpty())
            addParsed(word + ZChar('~'), fieldName, analyzer, booleanQuery, false, &added);
    }
    return added;
}

// WithoutWords (prohibited) and AllWords (required): literal terms, stop words left out.
bool addTermClauses(const ZHelpSearchQuery &query, const ZString &fieldName, ZCLuceneBooleanQuery &booleanQuery,
                    bool required)
{
    bool added = false;
    const ZStringList stopWords = englishStopWords();
    for (const ZString &word : query.words) {
        if (stopWords.contains(word, Zo::CaseInsensitive))
            continue;
        booleanQuery.add(new ZCLuceneTermQuery(ZCLuceneTerm(fieldName, word.toLower())), true, required, !required);
        added = true;
    }
    return added;
}

bool addExactPhraseClause(const ZHelpSearchQuery &query, const ZString &fieldName, ZCLuceneBooleanQuery &booleanQuery)
{
    if (query.words.isEmpty())
        return false;
    ZStringList pieces = query.words.first().toLower().split(ZChar(' '));
    for (const ZString &stopWord : englishStopWords())
        pieces.removeAll(stopWord);
    if (pieces.isEmpty())
        return false;
    if (pieces.size() == 1) {
        booleanQuery.add(new ZCLuceneTermQuery(ZCLuceneTerm(fieldName, pieces.first())), true, true, false);
        return true;
    }
    auto *phrase = new ZCLucenePhraseQuery;
    for (const ZString &piece : pieces)
        phrase->addTerm(ZCLuceneTerm(fieldName, piece));
    booleanQuery.add(phrase, true, true, false);
    return true;
}

bool addAtLeastOneWordClauses(const ZHelpSearchQuery &query, const ZString &fieldName,
                              ZCLuceneBooleanQuery &booleanQuery, ZCLuceneAnalyzer &analyzer)
{
    bool added = false;
    for (const ZString &word : query.words) {
        if (!word.isEmpty())
            addParsed(word, fieldName, analyzer, booleanQuery, false, &added);
    }
    return added;
}

bool addAttributeFilter(const ZStringList &filterAttributes, ZCLuceneBooleanQuery &booleanQuery,
                        ZCLuceneAnalyzer &analyzer)
{
    bool added = false;
    addParsed(ZChar('+') + filterAttributes.join(ZString::fromLatin1(" +")), AttributeField, analyzer, booleanQuery,
              true, &added);
    return added;
}

} // namespace

ZHelpSearchIndexReaderClucene::ZHelpSearchIndexReaderClucene() = default;

ZHelpSearchIndexReaderClucene::~ZHelpSearchIndexReaderClucene() = default;

bool ZHelpSearchIndexReaderClucene::hasNegation(const ZHelpSearchQuery &query)
{
    const ZString text = query.words.join(ZChar(' '));
    return text.contains(ZChar('!')) || text.contains(ZChar('-')) || text.contains(ZLatin1String(" NOT "));
}

bool ZHelpSearchIndexReaderClucene::composeFieldQuery(const ZList<ZHelpSearchQuery> &queryList,
                                                      const ZString &fieldName, const ZStringList &filterAttributes,
                                                      ZCLuceneBooleanQuery &booleanQuery, ZCLuceneAnalyzer &analyzer)
{
    bool valid = false;
    const bool content = fieldName == ContentField;
    for (const ZHelpSearchQuery &query : queryList) {
        if (!content && hasNegation(query)) {
            valid = false;
            break;
        }
        bool added = false;
        switch (query.field) {
        case ZHelpSearchQuery::PlainWords:
            added = addPlainWordClauses(query, fieldName, true, booleanQuery, analyzer);
            break;
        case ZHelpSearchQuery::SimilarWords:
            added = addSimilarWordClauses(query, fieldName, booleanQuery, analyzer);
            break;
        case ZHelpSearchQuery::WithoutWords:
            if (!content)
                return false;
            added = addTermClauses(query, fieldName, booleanQuery, false);
            break;
        case ZHelpSearchQuery::ExactPhrase:
            added = addExactPhraseClause(query, fieldName, booleanQuery);
            break;
        case ZHelpSearchQuery::AllWords:
            added = addTermClauses(query, fieldName, booleanQuery, true);
            break;
        case ZHelpSearchQuery::AtLeastOneWord:
            added = addAtLeastOneWordClauses(query, fieldName, booleanQuery, analyzer);
            break;
        default:
            Z_ASSERT(!"Invalid field name");
            break;
        }
        if (added)
            valid = true;
    }
    if (valid && !filterAttributes.isEmpty())
        valid = addAttributeFilter(filterAttributes, booleanQuery, analyzer);
    return valid;
}

bool ZHelpSearchIndexReaderClucene::composeRelaxedQuery(const ZList<ZHelpSearchQuery> &queryList,
                                                        const ZString &fieldName, const ZStringList &filterAttributes,
                                                        ZCLuceneBooleanQuery &booleanQuery, ZCLuceneAnalyzer &analyzer)
{
    if (queryList.isEmpty())
        return false;
    const ZHelpSearchQuery &query = queryList.first();
    if (query.field != ZHelpSearchQuery::PlainWords || hasNegation(query))
        return false;
    if (!addPlainWordClauses(query, fieldName, !filterAttributes.isEmpty(), booleanQuery, analyzer))
        return false;
    return filterAttributes.isEmpty() || addAttributeFilter(filterAttributes, booleanQuery, analyzer);
}

ZStringList ZHelpSearchIndexReaderClucene::rerankTerms(const ZHelpSearchQuery &query)
{
    ZString text = query.words.join(ZChar(' '));
    ZCLuceneStandardAnalyzer analyzer;
    if (ZCLuceneQuery *parsed = ZCLuceneQueryParser::parse(text, ContentField, analyzer)) {
        text = parsed->toString();
        delete parsed;
    }
    const ZString prefix = ContentField + ZChar(':');
    ZStringList terms;
    int p = text.indexOf(prefix);
    while (p != -1) {
        const int next = text.indexOf(prefix, p + 1);
        const int from = p + prefix.size();
        ZString piece = (next == -1 ? text.mid(from) : text.mid(from, next - from)).simplified();
        if (piece.size() >= 2 && piece.startsWith(ZChar('"')) && piece.endsWith(ZChar('"')))
            terms.append(piece.remove(ZChar('"')));
        else
            terms += piece.split(ZChar(' '));
        p = next;
    }
    terms.removeDuplicates();
    return terms;
}

void ZHelpSearchIndexReaderClucene::rerankHits(ZHelpEngineCore *engine, const ZList<ZHelpSearchQuery> &queryList)
{
    for (const ZHelpSearchQuery &query : queryList) {
        if (query.field != ZHelpSearchQuery::PlainWords)
            continue;
        const ZStringList terms = rerankTerms(query);
        ZList<ZPair<ZString, ZString>> hits = foundHits; // only this thread changes it
        const int n = zMin(75, hits.size());
        ::std::vector<::std::pair<int, int>> scored; // (score, former position)
        for (int i = 0; i < n; ++i) {
            const ZString text = ZString::fromUtf8(engine->fileData(ZUrl(hits.at(i).first, ZUrl::LenientMode)));
            int score = 0;
            for (const ZString &term : terms)
                score += text.count(term, Zo::CaseInsensitive);
            scored.emplace_back(score, i);
        }
        ::std::stable_sort(scored.begin(), scored.end(),
                           [](const ::std::pair<int, int> &a, const ::std::pair<int, int> &b) { return a.first > b.first; });
        ZList<ZPair<ZString, ZString>> reordered;
        for (const auto &s : scored)
            reordered.append(hits.at(s.second));
        for (int i = n; i < hits.size(); ++i)
            reordered.append(hits.at(i));
        ZMutexLocker lock(&stateMutex);
        foundHits = reordered;
    }
}

// Appends the hits of registered namespaces, each path once; false when cancelled.
bool ZHelpSearchIndexReaderClucene::collect(const ZStringList &namespaces, const ZList<ZCLuceneHits *> &results)
{
    ZSet<ZString> taken;
    ZCLuceneDocument document;
    for (ZCLuceneHits *hits : results) {
        const int length = hits->length();
        for (int i = 0; i < length; ++i) {
            document = hits->document(i);
            const ZString path = document.get(PathField);
            if (!taken.contains(path) && namespaces.contains(document.get(NamespaceField), Zo::CaseInsensitive)) {
                taken.insert(path);
                ZMutexLocker lock(&stateMutex);
                foundHits.append(ZPair<ZString, ZString>(path, document.get(TitleField)));
            }
            document.clear();
            ZMutexLocker lock(&stateMutex);
            if (cancelRequested)
                return false;
        }
    }
    return true;
}

void ZHelpSearchIndexReaderClucene::run()
{
    ZString collectionFile, folder;
    {
        ZMutexLocker lock(&stateMutex);
        if (cancelRequested)
            return;
        collectionFile = collectionFilePath;
        folder = indexFolder;
    }
    ZHelpEngineCore engine(collectionFile, nullptr);
    if (!engine.setupData())
        return;
    const ZFileInfo folderInfo(folder);
    if (folderInfo.exists() && !folderInfo.isWritable()) {
        zWarning("Full Text Search, could not read index (missing permissions).");
        return;
    }
    if (!ZCLuceneIndexReader::indexExists(folder))
        return;
    {
        ZMutexLocker lock(&stateMutex);
        if (cancelRequested)
            return;
    }
    searchingStarted();

    try {
        auto titleQuery = ::std::make_unique<ZCLuceneBooleanQuery>();
        auto contentQuery = ::std::make_unique<ZCLuceneBooleanQuery>();
        ZCLuceneStandardAnalyzer analyzer;
        const ZStringList filterAttributes = engine.filterAttributes(engine.currentFilter());

        bool titleValid = composeFieldQuery(queries, TitleTokenizedField, filterAttributes, *titleQuery, analyzer);
        bool contentValid = composeFieldQuery(queries, ContentField, filterAttributes, *contentQuery, analyzer);
        if (!titleValid && !contentValid) {
            searchingFinished(0);
            return;
        }
        ZCLuceneIndexSearcher searcher(folder);
        ::std::unique_ptr<ZCLuceneHits> titleHits, contentHits;
        if (titleValid)
            titleHits.reset(new ZCLuceneHits(searcher.search(*titleQuery)));
        if (contentValid)
            contentHits.reset(new ZCLuceneHits(searcher.search(*contentQuery)));

        bool rerank = true;
        if ((!titleHits || titleHits->length() == 0) && (!contentHits || contentHits->length() == 0)) {
            titleQuery.reset(new ZCLuceneBooleanQuery);
            contentQuery.reset(new ZCLuceneBooleanQuery);
            titleValid = composeRelaxedQuery(queries, TitleTokenizedField, filterAttributes, *titleQuery, analyzer);
            contentValid = composeRelaxedQuery(queries, ContentField, filterAttributes, *contentQuery, analyzer);
            if (!titleValid && !contentValid) {
                searcher.close();
                searchingFinished(0);
                return;
            }
            if (titleValid)
                titleHits.reset(new ZCLuceneHits(searcher.search(*titleQuery)));
            if (contentValid)
                contentHits.reset(new ZCLuceneHits(searcher.search(*contentQuery)));
            rerank = false;
        }

        ZList<ZCLuceneHits *> results;
        if (titleHits)
            results.append(titleHits.get());
        if (contentHits)
            results.append(contentHits.get());
        const bool complete = collect(engine.registeredDocumentations(), results);
        // Results go before their searcher closes.
        titleHits.reset();
        contentHits.reset();
        searcher.close();
        if (!complete) {
            searchingFinished(0);
            return;
        }
        if (!foundHits.isEmpty() && rerank)
            rerankHits(&engine, queries);
    } catch (...) {
        // The engine's errors pass through the wrappers, a word the parser rejects among them.
        {
            ZMutexLocker lock(&stateMutex);
            foundHits.clear();
        }
        searchingFinished(0);
        return;
    }
    int count;
    {
        ZMutexLocker lock(&stateMutex);
        count = foundHits.size();
    }
    searchingFinished(count);
}

} // namespace clucene
} // namespace fulltextsearch
