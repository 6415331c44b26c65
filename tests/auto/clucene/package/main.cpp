#include <clucene/zanalyzer.h>
#include <clucene/zdocument.h>
#include <clucene/zquery.h>
#include <corelib/text/zstring.h>

#include <cstdio>

int main()
{
    ZCLuceneDocument doc;
    doc.add(new ZCLuceneField(ZString::fromLatin1("title"), ZString::fromLatin1("Zo"),
                              ZCLuceneField::StoreYes | ZCLuceneField::IndexUntokenized));
    const ZCLuceneTermQuery query(ZCLuceneTerm(ZString::fromLatin1("title"), ZString::fromLatin1("Zo")));
    if (doc.get(ZString::fromLatin1("title")) != ZString::fromLatin1("Zo")
        || query.toString() != ZString::fromLatin1("title:Zo")) {
        std::fprintf(stderr, "unexpected search handles\n");
        return 1;
    }
    std::puts("ok");
    return 0;
}
