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

} // namespace ZoPrivate

#endif // ZSTRING_SECTION_P_H
