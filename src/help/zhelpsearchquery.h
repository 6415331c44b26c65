#ifndef ZHELPSEARCHQUERY_H
#define ZHELPSEARCHQUERY_H

#include "corelib/text/zstringlist.h"
#include "help/zhelpglobal.h"

// One term group of a full-text query; a query is a list of them.
class Z_HELP_EXPORT ZHelpSearchQuery
{
public:
    enum FieldName { PlainWords, SimilarWords, WithoutWords, ExactPhrase, AllWords, AtLeastOneWord };

    ZHelpSearchQuery() : field(PlainWords) {}
    ZHelpSearchQuery(FieldName fieldName, const ZStringList &wordList) : field(fieldName), words(wordList) {}

    FieldName field;
    ZStringList words;
};

#endif // ZHELPSEARCHQUERY_H
