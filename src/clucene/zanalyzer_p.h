#ifndef ZANALYZER_P_H
#define ZANALYZER_P_H

#include "clucene/zanalyzer.h"
#include "clucene/zcluceneengine_p.h"

#include <vector>

// Stop words handed to an engine analyzer, which keeps references to them.
struct ZCLuceneStopWords
{
    explicit ZCLuceneStopWords(const ZStringList &words);
    ~ZCLuceneStopWords();
    std::vector<ZCLuceneChar *> words;   // null-terminated
};

// Analyzer handles a per-field analyzer took over; deleted with the last record.
struct ZCLuceneOwnedAnalyzers
{
    ~ZCLuceneOwnedAnalyzers();
    std::vector<ZCLuceneAnalyzer *> analyzers;
};

class ZCLuceneAnalyzerPrivate : public ZCLuceneEngineRecord<lucene::analysis::Analyzer>
{
public:
    ZCLuceneAnalyzerPrivate() : ZCLuceneEngineRecord("zanalyzer", 43) {}
    ZCLuceneAnalyzerPrivate(const ZCLuceneAnalyzerPrivate &other) = default;
    // The engine analyzer refers to the stop words: it goes first.
    ~ZCLuceneAnalyzerPrivate() { release(); }
    lucene::analysis::Analyzer *analyzer() const { return object; }
    std::shared_ptr<ZCLuceneStopWords> stopWords;
    std::shared_ptr<ZCLuceneOwnedAnalyzers> owned;
};

class ZCLuceneAnalyzerAccess
{
public:
    static const ZCLuceneAnalyzerPrivate *record(const ZCLuceneAnalyzer &a) { return a.d.constData(); }
    static ZCLuceneAnalyzerPrivate *writable(ZCLuceneAnalyzer &a) { return writeRecord(a.d); }
};

#endif // ZANALYZER_P_H
