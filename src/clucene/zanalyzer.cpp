#include "clucene/zanalyzer_p.h"
#include "clucene/zreader_p.h"
#include "clucene/ztoken_p.h"

#include "corelib/text/zstringlist.h"

#include <cwchar>

using namespace lucene::analysis;

ZCLuceneStopWords::ZCLuceneStopWords(const ZStringList &list)
{
    words.reserve(size_t(list.size()) + 1);
    for (int i = 0; i < list.size(); ++i) {
        ZCLuceneChar *converted = toEngineString(list.at(i));
        words.push_back(wcsdup(converted));
        delete[] converted;
    }
    words.push_back(nullptr);
}

ZCLuceneStopWords::~ZCLuceneStopWords()
{
    for (ZCLuceneChar *word : words)
        std::free(word);
}

ZCLuceneOwnedAnalyzers::~ZCLuceneOwnedAnalyzers()
{
    for (ZCLuceneAnalyzer *a : analyzers)
        delete a;
}

ZCLuceneAnalyzer::ZCLuceneAnalyzer() : d(new ZCLuceneAnalyzerPrivate) {}
ZCLuceneAnalyzer::ZCLuceneAnalyzer(const ZCLuceneAnalyzer &other) = default;
ZCLuceneAnalyzer &ZCLuceneAnalyzer::operator=(const ZCLuceneAnalyzer &other) = default;
ZCLuceneAnalyzer::~ZCLuceneAnalyzer() = default;

ZCLuceneTokenStream ZCLuceneAnalyzer::tokenStream(const ZString &fieldName,
                                                  const ZCLuceneReader &reader) const
{
    std::unique_ptr<ZCLuceneChar[]> name(toEngineString(fieldName));
    ZCLuceneTokenStream stream;
    TokenStream *engine = d->analyzer()->tokenStream(
        name.get(), ZCLuceneReaderAccess::constRecord(reader)->reader());
    writeRecord(stream.d)->own(engine);
    return stream;
}

int ZCLuceneAnalyzer::positionIncrementGap(const ZString &) const
{
    return 0;
}

ZCLuceneStandardAnalyzer::ZCLuceneStandardAnalyzer()
{
    d->own(new standard::StandardAnalyzer());
}

ZCLuceneStandardAnalyzer::ZCLuceneStandardAnalyzer(const ZStringList &stopWords)
{
    auto words = std::make_shared<ZCLuceneStopWords>(stopWords);
    d->own(new standard::StandardAnalyzer(const_cast<const TCHAR **>(words->words.data())));
    d->stopWords = words;
}

ZCLuceneStandardAnalyzer::~ZCLuceneStandardAnalyzer() = default;

ZCLuceneWhitespaceAnalyzer::ZCLuceneWhitespaceAnalyzer()
{
    d->own(new WhitespaceAnalyzer());
}

ZCLuceneWhitespaceAnalyzer::~ZCLuceneWhitespaceAnalyzer() = default;

ZCLuceneSimpleAnalyzer::ZCLuceneSimpleAnalyzer()
{
    d->own(new SimpleAnalyzer());
}

ZCLuceneSimpleAnalyzer::~ZCLuceneSimpleAnalyzer() = default;

ZCLuceneStopAnalyzer::ZCLuceneStopAnalyzer()
{
    d->own(new StopAnalyzer());
}

ZCLuceneStopAnalyzer::ZCLuceneStopAnalyzer(const ZStringList &stopWords)
{
    auto words = std::make_shared<ZCLuceneStopWords>(stopWords);
    d->own(new StopAnalyzer(const_cast<const TCHAR **>(words->words.data())));
    d->stopWords = words;
}

ZCLuceneStopAnalyzer::~ZCLuceneStopAnalyzer() = default;

ZStringList ZCLuceneStopAnalyzer::englishStopWords() const
{
    ZStringList words;
    for (int i = 0; StopAnalyzer::ENGLISH_STOP_WORDS[i]; ++i)
        words.append(fromEngineString(StopAnalyzer::ENGLISH_STOP_WORDS[i]));
    return words;
}

ZCLuceneKeywordAnalyzer::ZCLuceneKeywordAnalyzer()
{
    d->own(new KeywordAnalyzer());
}

ZCLuceneKeywordAnalyzer::~ZCLuceneKeywordAnalyzer() = default;

ZCLucenePerFieldAnalyzerWrapper::ZCLucenePerFieldAnalyzerWrapper(ZCLuceneAnalyzer *defaultAnalyzer)
{
    ZCLuceneAnalyzerPrivate *given = writeRecord(defaultAnalyzer->d);
    d->owned = std::make_shared<ZCLuceneOwnedAnalyzers>();
    d->own(new PerFieldAnalyzerWrapper(given->analyzer()));
    d->owned->analyzers.push_back(defaultAnalyzer);
    given->handOver();
}

ZCLucenePerFieldAnalyzerWrapper::~ZCLucenePerFieldAnalyzerWrapper() = default;

void ZCLucenePerFieldAnalyzerWrapper::addAnalyzer(const ZString &fieldName,
                                                  ZCLuceneAnalyzer *analyzer)
{
    ZCLuceneAnalyzerPrivate *p = writeRecord(d);
    auto *wrapper = static_cast<PerFieldAnalyzerWrapper *>(p->analyzer());
    if (!wrapper)
        return;
    ZCLuceneAnalyzerPrivate *given = writeRecord(analyzer->d);
    std::unique_ptr<ZCLuceneChar[]> name(toEngineString(fieldName));
    wrapper->addAnalyzer(name.get(), given->analyzer());
    p->owned->analyzers.push_back(analyzer);
    given->handOver();
}
