#ifndef ZSTRING_NORMALIZE_P_H
#define ZSTRING_NORMALIZE_P_H

// Normalisation internals shared with the generated composition table and with the
// domain-name preparation of URLs.

#include "corelib/text/zstring.h"

namespace ZUnicodeTables {

// A decomposition the standard later changed: before `version` (a ZChar::UnicodeVersion
// value) `ucs4` mapped to the single code point `oldMapping`.
struct NormalizationCorrection
{
    uint ucs4;
    uint oldMapping;
    int version;
};

enum : uint {
    CompositionSmallLimit = 0x3100,
    CompositionSmallBlocks = CompositionSmallLimit >> 5,
    CompositionLimit = 0x12000,
    NoComposition = 0xffff
};

// Keyed by the second code point of a pair: a two-stage index (blocks of 32 below
// CompositionSmallLimit, of 256 up to CompositionLimit) into compositionList, where a
// count is followed by (first, composite) entries sorted by first; supplementary first
// code points make four-unit entries (two surrogate pairs).
extern const unsigned short compositionIndex[];
extern const unsigned short compositionList[];
extern const NormalizationCorrection normalizationCorrections[];
extern const int normalizationCorrectionCount;

} // namespace ZUnicodeTables

// Normalises *data in place from index `from` on; the units before it are left alone.
Z_CORE_EXPORT void normalizeInPlace(ZString *data, ZString::NormalizationForm form,
                                    ZChar::UnicodeVersion version, int from);

#endif // ZSTRING_NORMALIZE_P_H
