#ifndef ZANALYZER_H
#define ZANALYZER_H

#include "clucene/zcluceneglobal.h"
#include "clucene/ztoken.h"

class ZString;
class ZStringList;
class ZCLuceneAnalyzerPrivate;

// Turns the text of one field into a token stream.
class Z_CLUCENE_EXPORT ZCLuceneAnalyzer
{
public:
    ZCLuceneAnalyzer(const ZCLuceneAnalyzer &other);
    ZCLuceneAnalyzer &operator=(const ZCLuceneAnalyzer &other);
    virtual ~ZCLuceneAnalyzer();

    // The stream reads from the reader without keeping it: keep the reader while reading.
    ZCLuceneTokenStream tokenStream(const ZString &fieldName, const ZCLuceneReader &reader) const;
    int positionIncrementGap(const ZString &fieldName) const;

protected:
    ZCLuceneAnalyzer();
    friend class ZCLucenePerFieldAnalyzerWrapper;
    friend class ZCLuceneAnalyzerAccess;
    ZExplicitlySharedDataPointer<ZCLuceneAnalyzerPrivate> d;
};

class Z_CLUCENE_EXPORT ZCLuceneStandardAnalyzer : public ZCLuceneAnalyzer
{
public:
    ZCLuceneStandardAnalyzer();
    explicit ZCLuceneStandardAnalyzer(const ZStringList &stopWords);
    ~ZCLuceneStandardAnalyzer() override;
};

class Z_CLUCENE_EXPORT ZCLuceneWhitespaceAnalyzer : public ZCLuceneAnalyzer
{
public:
    ZCLuceneWhitespaceAnalyzer();
    ~ZCLuceneWhitespaceAnalyzer() override;
};

class Z_CLUCENE_EXPORT ZCLuceneSimpleAnalyzer : public ZCLuceneAnalyzer
{
public:
    ZCLuceneSimpleAnalyzer();
    ~ZCLuceneSimpleAnalyzer() override;
};

class Z_CLUCENE_EXPORT ZCLuceneStopAnalyzer : public ZCLuceneAnalyzer
{
public:
    ZCLuceneStopAnalyzer();
    explicit ZCLuceneStopAnalyzer(const ZStringList &stopWords);
    ~ZCLuceneStopAnalyzer() override;

    ZStringList englishStopWords() const;
};

class Z_CLUCENE_EXPORT ZCLuceneKeywordAnalyzer : public ZCLuceneAnalyzer
{
public:
    ZCLuceneKeywordAnalyzer();
    ~ZCLuceneKeywordAnalyzer() override;
};

// Picks the analyzer registered for a field name, else the default one. It takes over the
// analyzer handles it is given and deletes them with its last copy.
class Z_CLUCENE_EXPORT ZCLucenePerFieldAnalyzerWrapper : public ZCLuceneAnalyzer
{
public:
    explicit ZCLucenePerFieldAnalyzerWrapper(ZCLuceneAnalyzer *defaultAnalyzer);
    ~ZCLucenePerFieldAnalyzerWrapper() override;

    void addAnalyzer(const ZString &fieldName, ZCLuceneAnalyzer *analyzer);
};

#endif // ZANALYZER_H
