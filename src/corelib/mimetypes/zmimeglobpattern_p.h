#ifndef ZMIMEGLOBPATTERN_P_H
#define ZMIMEGLOBPATTERN_P_H

// File-name patterns of the MIME definitions. Most patterns are "*.ext" with the default
// weight and no case sensitivity; those are looked up in one hash table by extension. The
// rest are kept in two lists by weight and tested one by one.
//
// Tie-break of a look-up: a higher weight wins; at equal weight a longer pattern wins; at
// equal weight and length every candidate is kept, in the order found.

#include "corelib/global/zglobal.h"
#include "corelib/global/zonamespace.h"
#include "corelib/text/zstring.h"
#include "corelib/text/zstringlist.h"
#include "corelib/tools/zhash.h"
#include "corelib/tools/zlist.h"

struct Z_CORE_EXPORT ZMimeGlobMatchResult
{
    void addMatch(const ZString &mimeType, int weight, const ZString &pattern);

    ZStringList matchingMimeTypes;
    int weight = 0;
    int matchingPatternLength = 0;
    // Suffix of the last "*." pattern that added a type to the current winners.
    ZString foundSuffix;
};

class Z_CORE_EXPORT ZMimeGlobPattern
{
public:
    // A case-insensitive pattern is stored lower-cased, the form that is compared.
    ZMimeGlobPattern(const ZString &pattern, const ZString &mimeType, unsigned weight,
                     Zo::CaseSensitivity caseSensitivity);

    // Whether the pattern matches the whole name (no directory part).
    bool matchFileName(const ZString &fileName) const;

    inline const ZString &pattern() const { return m_pattern; }
    inline unsigned weight() const { return m_weight; }
    inline const ZString &mimeType() const { return m_mimeType; }
    inline bool isCaseSensitive() const { return m_caseSensitivity == Zo::CaseSensitive; }

private:
    ZString m_pattern;
    ZString m_mimeType;
    unsigned m_weight;
    Zo::CaseSensitivity m_caseSensitivity;
};

class Z_CORE_EXPORT ZMimeGlobPatternList : public ZList<ZMimeGlobPattern>
{
public:
    bool hasPattern(const ZString &mimeType, const ZString &pattern) const;
    // Offers every entry that matches the name, in list order.
    void match(ZMimeGlobMatchResult &result, const ZString &fileName) const;
    void removeMimeType(const ZString &mimeType);
};

class Z_CORE_EXPORT ZMimeAllGlobPatterns
{
public:
    typedef ZHash<ZString, ZStringList> PatternsMap; // lower-cased extension -> type names

    // Precondition: the pattern is not empty.
    void addGlob(const ZMimeGlobPattern &glob);
    void removeMimeType(const ZString &mimeType);
    ZStringList matchingGlobs(const ZString &fileName, ZString *foundSuffix) const;
    void clear();

    PatternsMap fastPatterns;
    ZMimeGlobPatternList highWeightGlobs;
    ZMimeGlobPatternList lowWeightGlobs;
};

#endif // ZMIMEGLOBPATTERN_P_H
