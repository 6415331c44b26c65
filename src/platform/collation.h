#ifndef ZP_COLLATION_H
#define ZP_COLLATION_H

// The platform's locale-aware string comparison and sort keys, here over ICU's collator
// (glibc has only the C locales on a fresh system). A collator is opened once for a
// locale and keeps the comparison flags; comparing and making keys do not change it, so
// several threads may use one collator at once.
#include "platform/zplatformglobal.h"

namespace zp {

// The flag bits the comparison service reads; other bits are ignored.
enum CompareFlag : unsigned {
    NormIgnoreCase = 0x1,      // case differences are ignored, accents are not
    NormIgnoreSymbols = 0x4,   // spaces and punctuation are ignored
    SortDigitsAsNumbers = 0x8  // runs of digits compare by their numeric value
};

struct Collator;

// localeName is a BCP 47 tag; "" is the invariant order. Null on failure, with
// lastError() set.
ZP_EXPORT Collator *openCollator(const char *localeName, unsigned flags);
ZP_EXPORT void closeCollator(Collator *collator);
// False on failure (lastError() set); the collator then keeps its old flags.
ZP_EXPORT bool setCollatorFlags(Collator *collator, unsigned flags);

// 1 less, 2 equal, 3 greater; 0 on failure with lastError() set. A negative length
// means the text ends at its first null unit.
ZP_EXPORT int compareString(const Collator *collator, const char16_t *s1, int len1,
                            const char16_t *s2, int len2);

// The sort key of the text: byte strings that compare (as unsigned bytes, a prefix
// first) as compareString compares the texts. Writes the key, without a terminator,
// when it fits in destSize bytes and returns its length in bytes; 0 on failure with
// lastError() set.
ZP_EXPORT int sortKey(const Collator *collator, const char16_t *s, int len,
                      unsigned char *dest, int destSize);

} // namespace zp

#endif
