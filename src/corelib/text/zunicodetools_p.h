#ifndef ZUNICODETOOLS_P_H
#define ZUNICODETOOLS_P_H

// Segmentation attributes of UTF-16 text: grapheme, word and sentence boundaries, line
// break opportunities and white space, plus the split of a text into runs of one script.
// The text layout engine calls these directly; ZTextBoundaryFinder wraps them.

#include "corelib/global/zglobal.h"

// One byte per position: entry i describes the boundary before code unit i, entry
// length the end of the text.
struct ZCharAttributes
{
    uchar graphemeBoundary : 1;
    uchar wordBreak : 1;
    uchar sentenceBoundary : 1;
    uchar lineBreak : 1;
    uchar whiteSpace : 1;
    uchar wordStart : 1;
    uchar wordEnd : 1;
    uchar mandatoryBreak : 1;
};
static_assert(sizeof(ZCharAttributes) == 1, "one attribute byte per position");

namespace ZUnicodeTools {

struct ScriptItem
{
    int position;
    int script;
};

enum CharAttributeOption {
    GraphemeBoundaries = 0x01,
    WordBoundaries = 0x02,
    SentenceBoundaries = 0x04,
    LineBoundaries = 0x08,
    WhiteSpace = 0x10,
    KeepAttributes = 0x1000
};

// A run handed to the shaper's tailoring: script is the shaper's script code.
struct ShaperRun
{
    int position;
    int length;
    int script;
    int bidiLevel;
};

// The shaper's attribute tailoring (dictionary or cluster rules for scripts such as
// Thai). The shaping engine's own is installed from the start; with none the plain
// passes stand.
typedef void (*AttributeTailoring)(const ushort *text, int length, const ShaperRun *runs,
                                   int runCount, ZCharAttributes *attributes);
Z_CORE_EXPORT void setAttributeTailoring(AttributeTailoring tailoring) noexcept;
Z_CORE_EXPORT AttributeTailoring attributeTailoring() noexcept;

// The shaper's script code for a ZChar::Script value (0, Common, for scripts it has
// no code for).
Z_CORE_EXPORT int shaperScript(int script) noexcept;

Z_CORE_EXPORT void initScripts(const ushort *text, int length, uchar *scripts);

// attributes must hold length + 1 entries.
Z_CORE_EXPORT void initCharAttributes(const ushort *text, int length, const ScriptItem *items,
                                      int itemCount, ZCharAttributes *attributes,
                                      CharAttributeOption options);

} // namespace ZUnicodeTools

#endif // ZUNICODETOOLS_P_H
