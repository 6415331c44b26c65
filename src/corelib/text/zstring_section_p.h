#ifndef ZSTRING_SECTION_P_H
#define ZSTRING_SECTION_P_H

#include "corelib/text/zstring.h"

#include <vector>

namespace ZoPrivate {

// One field of a section split at an expression: its text starts with the separator
// that precedes it (none for the first field).
struct SectionPiece
{
    int separatorLength;
    ZString text;
};

// Joins the fields start..end (negative values count from the last field).
ZString assembleSections(const std::vector<SectionPiece> &sections, int start, int end,
                         ZString::SectionFlags flags);

// A back reference "\N" or "\NN" in a replacement text: where it stands, how many units
// it takes and which capture it names.
struct ReplacementReference
{
    int position;
    int length;
    int number;
};

// The references of `after` that name one of numCaptures captures; a second digit is
// taken only while the number stays a capture.
std::vector<ReplacementReference> findReplacementReferences(const ZString &after, int numCaptures);

} // namespace ZoPrivate

#endif // ZSTRING_SECTION_P_H
