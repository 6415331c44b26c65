#include "clucene/zanalyzer_p.h"
#include "clucene/zquery_p.h"
#include "clucene/zreader_p.h"

#include "corelib/text/zstringlist.h"

using lucene::queryParser::QueryParser;

namespace {
typedef std::unique_ptr<ZCLuceneChar[]> EngineText;
}

ZCLuceneQueryParser::ZCLuceneQueryParser(const ZString &field, ZCLuceneAnalyzer &analyzer)
    : d(new ZCLuceneQueryParserPrivate), field(field), analyzer(analyzer)
{
    EngineText f(toEngineString(field));
    d->own(new QueryParser(f.get(), ZCLuceneAnalyzerAccess::record(analyzer)->analyzer()));
}

ZCLuceneQueryParser::ZCLuceneQueryParser(const ZCLuceneQueryParser &other) = default;
ZCLuceneQueryParser &ZCLuceneQueryParser::operator=(const ZCLuceneQueryParser &other) = default;
ZCLuceneQueryParser::~ZCLuceneQueryParser() = default;

ZCLuceneQuery *ZCLuceneQueryParser::parse(const ZString &query)
{
    EngineText text(toEngineString(query));
    lucene::search::Query *engine = writeRecord(d)->queryParser()->parse(text.get());
    if (!engine)
        return nullptr;
    auto *result = new ZCLuceneQuery;
    result->d->own(engine);
    return result;
}

ZCLuceneQuery *ZCLuceneQueryParser::parse(ZCLuceneReader &reader)
{
    // This engine's parser takes text only: the reader is read to its end first.
    lucene::util::Reader *engineReader = ZCLuceneReaderAccess::record(reader)->reader();
    if (!engineReader)
        return nullptr;
    std::wstring text;
    const wchar_t *chunk = nullptr;
    for (int32_t n; (n = engineReader->read(chunk, 1, 4096)) > 0;)
        text.append(chunk, size_t(n));
    lucene::search::Query *engine = writeRecord(d)->queryParser()->parse(text.c_str());
    if (!engine)
        return nullptr;
    auto *result = new ZCLuceneQuery;
    result->d->own(engine);
    return result;
}

ZCLuceneQuery *ZCLuceneQueryParser::parse(const ZString &query, const ZString &field,
                                          ZCLuceneAnalyzer &analyzer)
{
    ZCLuceneQueryParser parser(field, analyzer);
    return parser.parse(query);
}

ZCLuceneAnalyzer ZCLuceneQueryParser::getAnalyzer() { return analyzer; }
ZString ZCLuceneQueryParser::getField() { return field; }

ZCLuceneMultiFieldQueryParser::ZCLuceneMultiFieldQueryParser(const ZStringList &,
                                                             ZCLuceneAnalyzer &analyzer)
    : ZCLuceneQueryParser(ZString::fromLatin1(""), analyzer)
{
}

ZCLuceneMultiFieldQueryParser::~ZCLuceneMultiFieldQueryParser() = default;

ZCLuceneQuery *ZCLuceneMultiFieldQueryParser::parse(const ZString &query,
                                                    const ZStringList &fieldList,
                                                    ZCLuceneAnalyzer &analyzer)
{
    ZList<FieldFlags> flags;
    for (int i = 0; i < fieldList.size(); ++i)
        flags.append(NormalField);
    return parse(query, fieldList, flags, analyzer);
}

ZCLuceneQuery *ZCLuceneMultiFieldQueryParser::parse(const ZString &query,
                                                    const ZStringList &fieldList,
                                                    ZList<FieldFlags> flags,
                                                    ZCLuceneAnalyzer &analyzer)
{
    // Flags are read by field index; too few of them cannot say every field's role.
    if (flags.size() < fieldList.size())
        return nullptr;
    std::unique_ptr<ZCLuceneBooleanQuery> result(new ZCLuceneBooleanQuery);
    for (int i = 0; i < fieldList.size(); ++i) {
        std::unique_ptr<ZCLuceneQuery> sub(ZCLuceneQueryParser::parse(query, fieldList.at(i), analyzer));
        if (!sub)
            return nullptr;
        const FieldFlags flag = flags.at(i);
        result->add(sub.get(), true, flag == RequiredField, flag == ProhibitedField);
        sub.release();
    }
    return result.release();
}
