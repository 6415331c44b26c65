#ifndef ZHELPSEARCHINDEXREADER_DEFAULT_P_H
#define ZHELPSEARCHINDEXREADER_DEFAULT_P_H

#include "help/zhelpsearchindex_default_p.h"
#include "help/zhelpsearchindexreader_p.h"

class ZByteArray;

namespace fulltextsearch {
namespace std {

// Loads the built-in file pairs once each and answers word, wildcard and phrase searches
// from them, ranked by frequency.
class Z_HELP_EXPORT Reader
{
public:
    Reader() = default;
    ~Reader();

    void setIndexFolder(const ZString &folder) { indexFolder = folder; }
    void setIndexFiles(const ZString &ns, const ZString &attributes);
    bool loadIndexFiles();
    bool hasSearchableIndexes() const { return !searchedIndexes.isEmpty(); }
    void restrictToAttributes(const ZStringList &attributes);
    bool splitSearchTerm(const ZString &searchTerm, ZStringList *terms, ZStringList *phrases,
                         ZStringList *phraseWords);
    void searchTerms(const ZStringList &terms);
    ZVector<DocumentHit> rankedHits();
    bool matchesPhrases(const ZStringList &phrases, const ZStringList &phraseWords, const ZByteArray &data);

    static ZStringList wildcardSegments(const ZString &pattern);
    static ZStringList wildcardMatches(const ZString &pattern, const TermTable &table);

private:
    Z_DISABLE_COPY(Reader)

    static ZVector<Posting> mergedPostings(const ZStringList &terms, const TermTable &table);
    void recordWordPosition(const ZString &word);
    void clearIndexes();
    void clearPhrasePositions();

    zuint32 wordCounter = 0;
    ZString indexFolder;
    ZString termFilePath;
    ZString documentFilePath;
    LoadedIndexTable loadedIndexes;
    ZList<TermHits> termHitsList;
    LoadedIndexTable searchedIndexes;
    ZHash<ZString, WordPositions *> phrasePositions;
};

class Z_HELP_EXPORT ZHelpSearchIndexReaderDefault : public ZHelpSearchIndexReader
{
    Z_OBJECT

public:
    ZHelpSearchIndexReaderDefault();
    ~ZHelpSearchIndexReaderDefault() override;

private:
    void run() override;

    Reader reader;
};

} // namespace std
} // namespace fulltextsearch

#endif // ZHELPSEARCHINDEXREADER_DEFAULT_P_H
