#ifndef ZTOKEN_P_H
#define ZTOKEN_P_H

#include "clucene/zcluceneengine_p.h"
#include "clucene/ztoken.h"

class ZCLuceneTokenPrivate : public ZCLuceneEngineRecord<lucene::analysis::Token>
{
public:
    ZCLuceneTokenPrivate() : ZCLuceneEngineRecord("ztoken", 43) {}
    ZCLuceneTokenPrivate(const ZCLuceneTokenPrivate &other) = default;
    // The engine token keeps its type by reference: release it before the string goes.
    ~ZCLuceneTokenPrivate() { release(); }
    lucene::analysis::Token *token() const { return object; }
    // Texts given to the engine token. Every record of one engine token shares them, so a
    // detached copy that goes cannot take the type away from the others.
    struct Strings {
        std::unique_ptr<ZCLuceneChar[]> tokenText;
        std::unique_ptr<ZCLuceneChar[]> tokenType;
    };
    std::shared_ptr<Strings> strings = std::make_shared<Strings>();
};

class ZCLuceneTokenStreamPrivate : public ZCLuceneEngineRecord<lucene::analysis::TokenStream>
{
public:
    ZCLuceneTokenStreamPrivate() : ZCLuceneEngineRecord("ztokenstream", 43) {}
    lucene::analysis::TokenStream *tokenStream() const { return object; }
};

class ZCLuceneTokenAccess
{
public:
    static const ZCLuceneTokenPrivate *record(const ZCLuceneToken &t) { return t.d.constData(); }
    static const ZCLuceneTokenStreamPrivate *record(const ZCLuceneTokenStream &s) { return s.d.constData(); }
};


#endif // ZTOKEN_P_H
