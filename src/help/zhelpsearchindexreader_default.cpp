#include "help/zhelpsearchindexreader_default_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/io/ztextstream.h"
#include "corelib/io/zurl.h"
#include "corelib/text/zregexp.h"
#include "help/zhelpenginecore.h"

#include <algorithm>
#include <climits>

namespace fulltextsearch {
namespace std {

namespace {

const ZChar Quote(0x22);

zint16 saturatedSum(zint16 a, zint16 b)
{
    return zint16(zMin(int(a) + int(b), int(MaxFrequency)));
}

} // namespace

Reader::~Reader()
{
    clearIndexes();
    clearPhrasePositions();
}

void Reader::clearIndexes()
{
    for (auto it = loadedIndexes.begin(); it != loadedIndexes.end(); ++it) {
        discardTermTable(&it.value().terms);
        it.value().documents.clear();
    }
    loadedIndexes.clear();
    searchedIndexes.clear();
}

void Reader::clearPhrasePositions()
{
    for (WordPositions *p : phrasePositions)
        delete p;
    phrasePositions.clear();
}

void Reader::setIndexFiles(const ZString &ns, const ZString &attributes)
{
    termFilePath = fulltextsearch::std::termFilePath(indexFolder, ns, attributes);
    documentFilePath = fulltextsearch::std::documentFilePath(indexFolder, ns, attributes);
}

bool Reader::loadIndexFiles()
{
    if (loadedIndexes.contains(termFilePath))
        return true;
    LoadedIndex index;
    if (!readIndexFiles(termFilePath, documentFilePath, &index.terms, &index.documents))
        return false;
    loadedIndexes.insert(termFilePath, index);
    return true;
}

void Reader::restrictToAttributes(const ZStringList &attributes)
{
    searchedIndexes.clear();
    for (auto it = loadedIndexes.constBegin(); it != loadedIndexes.constEnd(); ++it) {
        const ZStringList parts = it.key().split(ZChar('@'));
        bool all = true;
        for (const ZString &attribute : attributes) {
            if (!parts.contains(attribute, Zo::CaseInsensitive)) {
                all = false;
                break;
            }
        }
        if (all)
            searchedIndexes.insert(it.key(), it.value());
    }
}

bool Reader::splitSearchTerm(const ZString &searchTerm, ZStringList *terms, ZStringList *phrases,
                             ZStringList *phraseWords)
{
    ZString s = searchTerm.simplified();
    s.replace(ZChar('\''), Quote);
    s.replace(ZChar('`'), Quote);
    s.replace(ZChar('-'), ZChar(' '));
    s.replace(ZRegExp(ZString::fromLatin1("\\s[\\S]?\\s")), ZString::fromLatin1(" "));

    *terms = s.split(ZChar(' '));
    for (ZString &term : *terms)
        term = term.simplified().toLower().remove(Quote);

    if (!s.contains(Quote))
        return true;
    if (s.count(Quote) % 2 != 0) {
        zWarning("Full Text Search, the closing quotation mark is missing.");
        return false;
    }
    int open = s.indexOf(Quote);
    while (open != -1) {
        const int close = s.indexOf(Quote, open + 1);
        const ZString phrase = s.mid(open + 1, close - open - 1).toLower().simplified();
        if (phrase.contains(ZChar('*'))) {
            zWarning("Full Text Search, using a wildcard within phrases is not allowed.");
            return false;
        }
        *phraseWords += phrase.split(ZChar(' '));
        phrases->append(phrase);
        open = s.indexOf(Quote, close + 1);
    }
    return true;
}

void Reader::searchTerms(const ZStringList &terms)
{
    termHitsList.clear();
    for (const ZString &term : terms) {
        for (auto it = searchedIndexes.constBegin(); it != searchedIndexes.constEnd(); ++it) {
            const TermTable &table = it.value().terms;
            const DocumentRecords &documents = it.value().documents;
            ZVector<Posting> postings;
            if (term.contains(ZChar('*'))) {
                postings = mergedPostings(wildcardMatches(term, table), table);
            } else {
                TermEntry *entry = table.value(term);
                if (!entry)
                    continue;
                postings = entry->postings;
            }
            if (postings.isEmpty())
                continue;
            ZVector<DocumentHit> hits;
            hits.reserve(postings.size());
            for (const Posting &p : postings) {
                const ZStringList &record = documents.at(p.documentNumber);
                hits.append(DocumentHit(p.documentNumber, p.frequency, record.value(0), record.value(1)));
            }
            bool merged = false;
            for (TermHits &th : termHitsList) {
                if (th.term == term) {
                    th.hits += hits;
                    th.frequency += hits.size();
                    merged = true;
                    break;
                }
            }
            if (!merged)
                termHitsList.append(TermHits(term, hits.size(), hits));
        }
    }
    ::std::sort(termHitsList.begin(), termHitsList.end());
}

ZVector<DocumentHit> Reader::rankedHits()
{
    if (termHitsList.isEmpty())
        return ZVector<DocumentHit>();
    ZVector<DocumentHit> result = termHitsList.takeFirst().hits;
    for (const TermHits &other : termHitsList) {
        ZVector<DocumentHit> kept;
        for (DocumentHit hit : result) {
            for (const DocumentHit &h : other.hits) {
                if (h.documentNumber == hit.documentNumber) {
                    hit.frequency = saturatedSum(hit.frequency, h.frequency);
                    kept.append(hit);
                    break;
                }
            }
        }
        result = kept;
    }
    ::std::sort(result.begin(), result.end());
    return result;
}

ZVector<Posting> Reader::mergedPostings(const ZStringList &terms, const TermTable &table)
{
    ZList<TermPostings> lists;
    for (const ZString &term : terms) {
        if (TermEntry *entry = table.value(term))
            lists.append(TermPostings(term, entry->postings.size(), entry->postings));
    }
    if (lists.isEmpty())
        return ZVector<Posting>();
    ::std::sort(lists.begin(), lists.end());
    ZVector<Posting> result = lists.takeLast().postings;
    for (const TermPostings &tp : lists) {
        for (const Posting &p : tp.postings) {
            if (!result.contains(p)) // equality is by document number
                result.append(p);
        }
    }
    return result;
}

ZStringList Reader::wildcardSegments(const ZString &pattern)
{
    ZStringList segments;
    if (pattern.startsWith(ZChar('*')))
        segments.append(ZString::fromLatin1("*"));
    int j = 0;
    int i = pattern.indexOf(ZChar('*'), j);
    while (i != -1) {
        if (i > j) {
            segments.append(pattern.mid(j, i - j));
            segments.append(ZString::fromLatin1("*"));
        }
        j = i + 1;
        i = pattern.indexOf(ZChar('*'), j);
    }
    if (j < pattern.size())
        segments.append(pattern.mid(j));
    return segments;
}

ZStringList Reader::wildcardMatches(const ZString &pattern, const TermTable &table)
{
    const ZStringList segments = wildcardSegments(pattern);
    const ZString star = ZString::fromLatin1("*");
    ZStringList matches;
    for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
        const ZString &term = it.key();
        int position = 0;
        bool matched = false;
        for (int n = 0; n < segments.size(); ++n) {
            const ZString &segment = segments.at(n);
            if (segment == star) {
                matched = true;
                continue;
            }
            if (n == 0 && (term.isEmpty() || segment.at(0) != term.at(0))) {
                matched = false;
                break;
            }
            position = term.indexOf(segment, position);
            if (segment == segments.last() && position != term.size() - 1) {
                position = term.lastIndexOf(segment);
                if (position != term.size() - segment.size()) {
                    matched = false;
                    break;
                }
            }
            if (position == -1) {
                matched = false;
                break;
            }
            matched = true;
            position += segment.size();
        }
        if (matched)
            matches.append(term);
    }
    return matches;
}

void Reader::recordWordPosition(const ZString &word)
{
    if (WordPositions *p = phrasePositions.value(word))
        p->positions.append(wordCounter);
    ++wordCounter;
}

bool Reader::matchesPhrases(const ZStringList &phrases, const ZStringList &phraseWords, const ZByteArray &data)
{
    if (data.isEmpty())
        return false;
    clearPhrasePositions();
    wordCounter = 3;
    for (const ZString &word : phraseWords) {
        delete phrasePositions.value(word);
        phrasePositions.insert(word, new WordPositions(0));
    }
    ZTextStream stream(data, ZIODevice::ReadOnly);
    extractWords(stream.readAll(), [this](const ZString &w) { recordWordPosition(w); }, [] { return false; });

    // Every phrase must occur.
    for (const ZString &phrase : phrases) {
        const ZStringList words = phrase.split(ZChar(' '));
        WordPositions *first = phrasePositions.value(words.value(0));
        if (!first)
            return false;
        ZList<zuint32> candidates = first->positions;
        for (int j = 1; j < words.size() && !candidates.isEmpty(); ++j) {
            WordPositions *next = phrasePositions.value(words.at(j));
            ZList<zuint32> kept;
            for (zuint32 v : candidates) {
                if (next && next->positions.contains(v + 1))
                    kept.append(v + 1);
            }
            candidates = kept;
        }
        if (candidates.isEmpty())
            return false;
    }
    return true;
}

ZHelpSearchIndexReaderDefault::ZHelpSearchIndexReaderDefault() = default;

ZHelpSearchIndexReaderDefault::~ZHelpSearchIndexReaderDefault()
{
    // The run uses the reader: it must end before the member goes.
    {
        ZMutexLocker lock(&stateMutex);
        cancelRequested = true;
    }
    wait(ULONG_MAX);
}

void ZHelpSearchIndexReaderDefault::run()
{
    ZString collectionFile, folder;
    ZList<ZHelpSearchQuery> queryList;
    {
        ZMutexLocker lock(&stateMutex);
        if (cancelRequested)
            return;
        collectionFile = collectionFilePath;
        folder = indexFolder;
        queryList = queries;
    }
    ZString searchText;
    bool found = false;
    for (const ZHelpSearchQuery &q : queryList) {
        if (q.field == ZHelpSearchQuery::PlainWords) {
            found = !q.words.isEmpty();
            if (found)
                searchText = q.words.first();
            break;
        }
    }
    if (!found || searchText.isEmpty())
        return;

    ZHelpEngineCore engine(collectionFile, nullptr);
    if (!engine.setupData())
        return;

    searchingStarted();
    reader.setIndexFolder(folder);
    for (const ZString &ns : engine.registeredDocumentations()) {
        {
            ZMutexLocker lock(&stateMutex);
            if (cancelRequested) {
                lock.unlock();
                searchingFinished(0);
                return;
            }
        }
        for (const ZStringList &attributes : engine.filterAttributeSets(ns)) {
            reader.setIndexFiles(ns, attributes.join(ZChar('@')));
            if (!reader.loadIndexFiles())
                zWarning("Full Text Search, could not read file for namespace: %s.", ns.toUtf8().constData());
        }
    }
    reader.restrictToAttributes(engine.filterAttributes(engine.currentFilter()));
    {
        ZMutexLocker lock(&stateMutex);
        foundHits.clear();
    }

    ZStringList terms, phrases, phraseWords;
    if (reader.hasSearchableIndexes() && reader.splitSearchTerm(searchText, &terms, &phrases, &phraseWords)) {
        reader.searchTerms(terms);
        const ZVector<DocumentHit> hits = reader.rankedHits();
        for (const DocumentHit &hit : hits) {
            {
                ZMutexLocker lock(&stateMutex);
                if (cancelRequested) {
                    lock.unlock();
                    searchingFinished(0);
                    return;
                }
            }
            if (!phrases.isEmpty()
                && !reader.matchesPhrases(phrases, phraseWords, engine.fileData(ZUrl(hit.url, ZUrl::LenientMode))))
                continue;
            ZMutexLocker lock(&stateMutex);
            foundHits.append(ZPair<ZString, ZString>(hit.url, hit.title));
        }
    }
    int count;
    {
        ZMutexLocker lock(&stateMutex);
        count = foundHits.size();
    }
    searchingFinished(count);
}

} // namespace std
} // namespace fulltextsearch
