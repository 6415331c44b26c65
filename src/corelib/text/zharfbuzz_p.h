#ifndef ZHARFBUZZ_P_H
#define ZHARFBUZZ_P_H

// The shaping engine as the font engines and the text layout see it: the records of its
// classic C interface (HB_*) and four exported entry points, so that no other library
// links the engine. Underneath, the records are translated for the system's HarfBuzz.
//
// Conventions of the records:
// 1. Positions and advances are 26.6 fixed point in device pixels (HB_Fixed); the engine
//    shapes at x_ppem/y_ppem of the font, so its results are in the same unit as the font
//    class's own advances.
// 2. y grows downwards, as the layout draws: offsets and glyph metrics follow that.
// 3. Shaped glyphs come back in logical order, also for right-to-left items; the layout
//    reorders them for display. Offsets of a right-to-left run are those of the visual order.

#include "corelib/global/zglobal.h"

#include <stdint.h>

extern "C" {

typedef unsigned char HB_Bool;
typedef uint8_t HB_Byte;
typedef uint16_t HB_UShort;
typedef uint32_t HB_UInt;
typedef uint16_t HB_UChar16;
typedef uint32_t HB_UChar32;
typedef uint32_t HB_Glyph;
typedef int32_t HB_Fixed;    // 26.6
typedef int32_t HB_16Dot16;  // 16.16

struct HB_FixedPoint
{
    HB_Fixed x;
    HB_Fixed y;
};

enum HB_Error {
    HB_Err_Ok = 0x0000,
    HB_Err_Not_Covered = 0xFFFF,
    HB_Err_Invalid_Argument = 0x1A66,
    HB_Err_Invalid_SubTable_Format = 0x157F,
    HB_Err_Invalid_SubTable = 0x1570,
    HB_Err_Read_Error = 0x6EAD,
    HB_Err_Out_Of_Memory = 0xDEAD
};

// Script codes of the engine; the text segmentation hands these to the tailoring.
enum HB_Script {
    HB_Script_Common,
    HB_Script_Greek,
    HB_Script_Cyrillic,
    HB_Script_Armenian,
    HB_Script_Hebrew,
    HB_Script_Arabic,
    HB_Script_Syriac,
    HB_Script_Thaana,
    HB_Script_Devanagari,
    HB_Script_Bengali,
    HB_Script_Gurmukhi,
    HB_Script_Gujarati,
    HB_Script_Oriya,
    HB_Script_Tamil,
    HB_Script_Telugu,
    HB_Script_Kannada,
    HB_Script_Malayalam,
    HB_Script_Sinhala,
    HB_Script_Thai,
    HB_Script_Lao,
    HB_Script_Tibetan,
    HB_Script_Myanmar,
    HB_Script_Georgian,
    HB_Script_Hangul,
    HB_Script_Ogham,
    HB_Script_Runic,
    HB_Script_Khmer,
    HB_Script_Nko,
    HB_Script_Inherited,
    HB_ScriptCount = HB_Script_Inherited + 1
};

// The general categories in the framework's own numbering (ZChar::Category).
enum HB_CharCategory {
    HB_Mark_NonSpacing,
    HB_Mark_SpacingCombining,
    HB_Mark_Enclosing,
    HB_Number_DecimalDigit,
    HB_Number_Letter,
    HB_Number_Other,
    HB_Separator_Space,
    HB_Separator_Line,
    HB_Separator_Paragraph,
    HB_Other_Control,
    HB_Other_Format,
    HB_Other_Surrogate,
    HB_Other_PrivateUse,
    HB_Other_NotAssigned,
    HB_Letter_Uppercase,
    HB_Letter_Lowercase,
    HB_Letter_Titlecase,
    HB_Letter_Modifier,
    HB_Letter_Other,
    HB_Punctuation_Connector,
    HB_Punctuation_Dash,
    HB_Punctuation_Open,
    HB_Punctuation_Close,
    HB_Punctuation_InitialQuote,
    HB_Punctuation_FinalQuote,
    HB_Punctuation_Other,
    HB_Symbol_Math,
    HB_Symbol_Currency,
    HB_Symbol_Modifier,
    HB_Symbol_Other
};

struct HB_ScriptItem
{
    HB_UInt pos;
    HB_UInt length;
    HB_Script script;
    HB_Byte bidiLevel;   // odd: right to left
};

enum HB_JustificationClass {
    HB_NoJustification = 0,
    HB_Arabic_Space = 1,
    HB_Character = 2,
    HB_Space = 4,
    HB_Arabic_Normal = 7,
    HB_Arabic_Waw = 8,
    HB_Arabic_BaRa = 9,
    HB_Arabic_Alef = 10,
    HB_Arabic_HaaDal = 11,
    HB_Arabic_Seen = 12,
    HB_Arabic_Kashida = 13
};

struct HB_GlyphAttributes
{
    unsigned short justification : 4;   // HB_JustificationClass
    unsigned short clusterStart : 1;    // first glyph of its cluster
    unsigned short mark : 1;
    unsigned short zeroWidth : 1;
    unsigned short dontPrint : 1;       // takes no room and draws nothing
    unsigned short combiningClass : 8;
};

// One glyph's box and advance, 26.6, y downwards.
struct HB_GlyphMetrics
{
    HB_Fixed x;
    HB_Fixed y;
    HB_Fixed width;
    HB_Fixed height;
    HB_Fixed xOffset;
    HB_Fixed yOffset;
};

enum HB_FontMetric {
    HB_FontAscent
};

enum HB_ShaperFlag {
    HB_ShaperFlag_Default = 0,
    HB_ShaperFlag_NoKerning = 1,
    HB_ShaperFlag_UseDesignMetrics = 2
};

typedef struct HB_FontRec *HB_Font;

// What the engine asks of a font engine. A null entry lets the engine use the face's own
// tables for that question instead.
struct HB_FontClass
{
    // Glyph indices for the UTF-16 text; *numGlyphs is the room on input, the count used
    // on output. rightToLeft asks for mirrored glyphs; the engine mirrors itself and
    // passes false.
    HB_Bool (*convertStringToGlyphIndices)(HB_Font font, const HB_UChar16 *string,
                                           HB_UInt length, HB_Glyph *glyphs, HB_UInt *numGlyphs,
                                           HB_Bool rightToLeft);
    // flags: the item's shaper flags (design metrics).
    void (*getGlyphAdvances)(HB_Font font, const HB_Glyph *glyphs, HB_UInt numGlyphs,
                             HB_Fixed *advances, int flags);
    HB_Bool (*canRender)(HB_Font font, const HB_UChar16 *string, HB_UInt length);
    HB_Error (*getPointInOutline)(HB_Font font, HB_Glyph glyph, int flags, HB_UInt point,
                                  HB_Fixed *xpos, HB_Fixed *ypos, HB_UInt *numPoints);
    void (*getGlyphMetrics)(HB_Font font, HB_Glyph glyph, HB_GlyphMetrics *metrics);
    HB_Fixed (*getFontMetric)(HB_Font font, HB_FontMetric metric);
};

struct HB_FontRec
{
    const HB_FontClass *klass;
    HB_UShort x_ppem;
    HB_UShort y_ppem;
    HB_16Dot16 x_scale;   // font units to 26.6 pixels
    HB_16Dot16 y_scale;
    void *userData;
};

// Reads one table of the font (tag as a big-endian four-character number). With a null
// buffer only *length is set; otherwise *length bytes are written.
typedef HB_Error (*HB_GetFontTableFunc)(void *font, HB_UInt tag, HB_Byte *buffer,
                                        HB_UInt *length);

struct HB_FaceEngine;

typedef struct HB_FaceRec_
{
    HB_Bool isSymbolFont;
    // Whether shaping this script with this face gives proper results.
    HB_Bool supported_scripts[HB_ScriptCount];
    // Deferred loading: what zHBNewFace was given, until zHBLoadFace has read what
    // shaping needs; null afterwards, when the caller may free the font data.
    void *font_for_init;
    HB_GetFontTableFunc get_font_table_func;
    HB_FaceEngine *engine;
} *HB_Face;

struct HB_ShaperItem_
{
    const HB_UChar16 *string;
    HB_UInt stringLength;            // the whole text, for context
    HB_ScriptItem item;              // the part to shape
    HB_Font font;
    HB_Face face;
    int shaperFlags;                 // HB_ShaperFlag
    // glyphs holds the indices of the item's first initialGlyphCount code points already.
    HB_Bool glyphIndicesPresent;
    HB_UInt initialGlyphCount;
    HB_UInt num_glyphs;              // in: room in the arrays; out: glyphs made or room needed
    HB_Glyph *glyphs;
    HB_GlyphAttributes *attributes;
    HB_Fixed *advances;
    HB_FixedPoint *offsets;
    unsigned short *log_clusters;    // item.length entries: first glyph of each unit's cluster
    HB_Bool kerning_applied;         // the engine has applied the font's kerning
};
typedef HB_ShaperItem_ HB_ShaperItem;

// What the engine asks of its host: the framework's Unicode data and add-on libraries.
Z_CORE_EXPORT void HB_GetUnicodeCharProperties(HB_UChar32 ch, HB_CharCategory *category,
                                               int *combiningClass);
Z_CORE_EXPORT HB_CharCategory HB_GetUnicodeCharCategory(HB_UChar32 ch);
Z_CORE_EXPORT int HB_GetUnicodeCharCombiningClass(HB_UChar32 ch);
Z_CORE_EXPORT HB_UChar16 HB_GetMirroredChar(HB_UChar16 ch);
Z_CORE_EXPORT void *HB_Library_Resolve(const char *library, int version, const char *symbol);

} // extern "C"

// Shapes one item. False when num_glyphs was too small: it then holds the room needed
// and the caller retries with bigger arrays.
Z_CORE_EXPORT HB_Bool zShapeItem(HB_ShaperItem *item);
// A face that reads its tables through tableFunc(font, ...); null when out of memory.
Z_CORE_EXPORT HB_Face zHBNewFace(void *font, HB_GetFontTableFunc tableFunc);
// Reads the layout tables and fills supported_scripts; returns face.
Z_CORE_EXPORT HB_Face zHBLoadFace(HB_Face face);
Z_CORE_EXPORT void zHBFreeFace(HB_Face face);

struct ZCharAttributes;
namespace ZUnicodeTools { struct ShaperRun; }

// The engine's tailoring of segmentation attributes: Thai words, line breaks and cells
// through the system's libthai when it can be loaded; other scripts keep what the plain
// passes found.
void zHBTailorAttributes(const ushort *text, int length, const ZUnicodeTools::ShaperRun *runs,
                         int runCount, ZCharAttributes *attributes);

#endif // ZHARFBUZZ_P_H
