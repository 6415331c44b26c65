#ifndef ZURLIDNA_TABLES_P_H
#define ZURLIDNA_TABLES_P_H

#include "corelib/global/zglobal.h"

// Nameprep data, generated at build time (tools/stringprep). Every table is sorted by
// code point so that lookups can bisect.
namespace ZNameprepTables {

struct NameprepRange
{
    uint first;
    uint last;
};

// A code point and its replacement of one to four UTF-16 units, padded with zeros.
struct NameprepMapping
{
    uint ucs4;
    ushort units[4];
};

extern const NameprepRange mappedToNothing[];
extern const int mappedToNothingCount;
extern const NameprepMapping caseFolding[];
extern const int caseFoldingCount;
extern const NameprepRange prohibitedOutput[];
extern const int prohibitedOutputCount;
extern const NameprepRange bidiRandAL[];
extern const int bidiRandALCount;
extern const NameprepRange bidiL[];
extern const int bidiLCount;

} // namespace ZNameprepTables

#endif // ZURLIDNA_TABLES_P_H
