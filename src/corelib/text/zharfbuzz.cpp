#include "corelib/text/zharfbuzz_p.h"

#include "corelib/plugin/zlibrary.h"
#include "corelib/text/zchar.h"
#include "corelib/text/zstring.h"
#include "corelib/text/zunicodetables_p.h"

#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

static_assert(sizeof(HB_GlyphAttributes) == 2, "glyph attributes are 16 bits");
static_assert(int(HB_Symbol_Other) == int(ZChar::Symbol_Other)
                  && int(HB_Letter_Uppercase) == int(ZChar::Letter_Uppercase),
              "the engine's categories are the framework's");

// ---- host callbacks ----

void HB_GetUnicodeCharProperties(HB_UChar32 ch, HB_CharCategory *category, int *combiningClass)
{
    const ZUnicodeTables::Properties *p = ZUnicodeTables::properties(uint(ch));
    *category = HB_CharCategory(p->category);
    *combiningClass = p->combiningClass;
}

HB_CharCategory HB_GetUnicodeCharCategory(HB_UChar32 ch)
{
    return HB_CharCategory(ZChar::category(uint(ch)));
}

int HB_GetUnicodeCharCombiningClass(HB_UChar32 ch)
{
    return ZChar::combiningClass(uint(ch));
}

HB_UChar16 HB_GetMirroredChar(HB_UChar16 ch)
{
    return HB_UChar16(ZChar::mirroredChar(uint(ch)));
}

void *HB_Library_Resolve(const char *library, int version, const char *symbol)
{
    return reinterpret_cast<void *>(
        ZLibrary::resolve(ZString::fromLatin1(library), version, symbol));
}

namespace {

// ---- Unicode data for the engine ----

hb_unicode_general_category_t toHbCategory(HB_CharCategory c)
{
    static const hb_unicode_general_category_t map[] = {
        HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK,
        HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK,
        HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK,
        HB_UNICODE_GENERAL_CATEGORY_DECIMAL_NUMBER,
        HB_UNICODE_GENERAL_CATEGORY_LETTER_NUMBER,
        HB_UNICODE_GENERAL_CATEGORY_OTHER_NUMBER,
        HB_UNICODE_GENERAL_CATEGORY_SPACE_SEPARATOR,
        HB_UNICODE_GENERAL_CATEGORY_LINE_SEPARATOR,
        HB_UNICODE_GENERAL_CATEGORY_PARAGRAPH_SEPARATOR,
        HB_UNICODE_GENERAL_CATEGORY_CONTROL,
        HB_UNICODE_GENERAL_CATEGORY_FORMAT,
        HB_UNICODE_GENERAL_CATEGORY_SURROGATE,
        HB_UNICODE_GENERAL_CATEGORY_PRIVATE_USE,
        HB_UNICODE_GENERAL_CATEGORY_UNASSIGNED,
        HB_UNICODE_GENERAL_CATEGORY_UPPERCASE_LETTER,
        HB_UNICODE_GENERAL_CATEGORY_LOWERCASE_LETTER,
        HB_UNICODE_GENERAL_CATEGORY_TITLECASE_LETTER,
        HB_UNICODE_GENERAL_CATEGORY_MODIFIER_LETTER,
        HB_UNICODE_GENERAL_CATEGORY_OTHER_LETTER,
        HB_UNICODE_GENERAL_CATEGORY_CONNECT_PUNCTUATION,
        HB_UNICODE_GENERAL_CATEGORY_DASH_PUNCTUATION,
        HB_UNICODE_GENERAL_CATEGORY_OPEN_PUNCTUATION,
        HB_UNICODE_GENERAL_CATEGORY_CLOSE_PUNCTUATION,
        HB_UNICODE_GENERAL_CATEGORY_INITIAL_PUNCTUATION,
        HB_UNICODE_GENERAL_CATEGORY_FINAL_PUNCTUATION,
        HB_UNICODE_GENERAL_CATEGORY_OTHER_PUNCTUATION,
        HB_UNICODE_GENERAL_CATEGORY_MATH_SYMBOL,
        HB_UNICODE_GENERAL_CATEGORY_CURRENCY_SYMBOL,
        HB_UNICODE_GENERAL_CATEGORY_MODIFIER_SYMBOL,
        HB_UNICODE_GENERAL_CATEGORY_OTHER_SYMBOL,
    };
    return map[c];
}

hb_unicode_general_category_t unicodeCategory(hb_unicode_funcs_t *, hb_codepoint_t u, void *)
{
    return toHbCategory(HB_GetUnicodeCharCategory(u));
}

hb_unicode_combining_class_t unicodeCombiningClass(hb_unicode_funcs_t *, hb_codepoint_t u, void *)
{
    return hb_unicode_combining_class_t(HB_GetUnicodeCharCombiningClass(u));
}

hb_codepoint_t unicodeMirroring(hb_unicode_funcs_t *, hb_codepoint_t u, void *)
{
    return u <= 0xffff ? HB_GetMirroredChar(HB_UChar16(u)) : u;
}

hb_unicode_funcs_t *unicodeFuncs()
{
    static hb_unicode_funcs_t *funcs = [] {
        hb_unicode_funcs_t *f = hb_unicode_funcs_create(hb_unicode_funcs_get_default());
        hb_unicode_funcs_set_general_category_func(f, unicodeCategory, nullptr, nullptr);
        hb_unicode_funcs_set_combining_class_func(f, unicodeCombiningClass, nullptr, nullptr);
        hb_unicode_funcs_set_mirroring_func(f, unicodeMirroring, nullptr, nullptr);
        hb_unicode_funcs_make_immutable(f);
        return f;
    }();
    return funcs;
}

const hb_script_t scriptMap[HB_ScriptCount] = {
    HB_SCRIPT_COMMON, HB_SCRIPT_GREEK, HB_SCRIPT_CYRILLIC, HB_SCRIPT_ARMENIAN,
    HB_SCRIPT_HEBREW, HB_SCRIPT_ARABIC, HB_SCRIPT_SYRIAC, HB_SCRIPT_THAANA,
    HB_SCRIPT_DEVANAGARI, HB_SCRIPT_BENGALI, HB_SCRIPT_GURMUKHI, HB_SCRIPT_GUJARATI,
    HB_SCRIPT_ORIYA, HB_SCRIPT_TAMIL, HB_SCRIPT_TELUGU, HB_SCRIPT_KANNADA,
    HB_SCRIPT_MALAYALAM, HB_SCRIPT_SINHALA, HB_SCRIPT_THAI, HB_SCRIPT_LAO,
    HB_SCRIPT_TIBETAN, HB_SCRIPT_MYANMAR, HB_SCRIPT_GEORGIAN, HB_SCRIPT_HANGUL,
    HB_SCRIPT_OGHAM, HB_SCRIPT_RUNIC, HB_SCRIPT_KHMER, HB_SCRIPT_NKO,
    HB_SCRIPT_INHERITED,
};

// Scripts the engine shapes acceptably from the character data alone; the others need
// the face's own layout rules.
bool shapesWithoutLayoutTables(int script)
{
    switch (script) {
    case HB_Script_Common: case HB_Script_Greek: case HB_Script_Cyrillic:
    case HB_Script_Armenian: case HB_Script_Hebrew: case HB_Script_Arabic:
    case HB_Script_Thai: case HB_Script_Georgian: case HB_Script_Hangul:
    case HB_Script_Ogham: case HB_Script_Runic: case HB_Script_Inherited:
        return true;
    default:
        return false;
    }
}

} // namespace

// ---- faces ----

// The engine's side of a face: the system face and the tables it has read. The tables
// are copied, because the caller frees its font data once the face is loaded.
struct HB_FaceEngine
{
    hb_face_t *face = nullptr;
    std::mutex tablesLock;
    std::vector<std::pair<hb_tag_t, hb_blob_t *>> tables;

    ~HB_FaceEngine()
    {
        if (face)
            hb_face_destroy(face);
        for (auto &t : tables)
            hb_blob_destroy(t.second);
    }
};

namespace {

hb_blob_t *readTable(HB_Face face, hb_tag_t tag)
{
    if (!face->get_font_table_func)
        return hb_blob_get_empty();
    HB_UInt length = 0;
    if (face->get_font_table_func(face->font_for_init, tag, nullptr, &length) != HB_Err_Ok
        || length == 0) {
        return hb_blob_get_empty();
    }
    char *data = static_cast<char *>(std::malloc(length));
    if (!data)
        return hb_blob_get_empty();
    HB_UInt read = length;
    if (face->get_font_table_func(face->font_for_init, tag, reinterpret_cast<HB_Byte *>(data),
                                  &read) != HB_Err_Ok) {
        std::free(data);
        return hb_blob_get_empty();
    }
    return hb_blob_create(data, std::min(read, length), HB_MEMORY_MODE_WRITABLE, data, std::free);
}

hb_blob_t *referenceTable(hb_face_t *, hb_tag_t tag, void *userData)
{
    HB_Face face = static_cast<HB_Face>(userData);
    if (tag == 0)   // the whole font file: not available through the table callback
        return hb_blob_get_empty();
    HB_FaceEngine *e = face->engine;
    std::lock_guard<std::mutex> lock(e->tablesLock);
    for (auto &t : e->tables) {
        if (t.first == tag)
            return hb_blob_reference(t.second);
    }
    hb_blob_t *blob = readTable(face, tag);
    e->tables.emplace_back(tag, blob);
    return hb_blob_reference(blob);
}

// What shaping and the fallback font functions read; loading copies these so that the
// face outlives the caller's font data.
const hb_tag_t layoutTables[] = {
    HB_TAG('c', 'm', 'a', 'p'), HB_TAG('h', 'e', 'a', 'd'), HB_TAG('h', 'h', 'e', 'a'),
    HB_TAG('h', 'm', 't', 'x'), HB_TAG('m', 'a', 'x', 'p'), HB_TAG('O', 'S', '/', '2'),
    HB_TAG('p', 'o', 's', 't'), HB_TAG('G', 'D', 'E', 'F'), HB_TAG('G', 'S', 'U', 'B'),
    HB_TAG('G', 'P', 'O', 'S'), HB_TAG('k', 'e', 'r', 'n'), HB_TAG('m', 'o', 'r', 'x'),
    HB_TAG('m', 'o', 'r', 't'), HB_TAG('k', 'e', 'r', 'x'), HB_TAG('t', 'r', 'a', 'k'),
    HB_TAG('a', 'n', 'k', 'r'), HB_TAG('f', 'e', 'a', 't'), HB_TAG('v', 'h', 'e', 'a'),
    HB_TAG('v', 'm', 't', 'x'),
};

bool faceHasTable(HB_Face face, hb_tag_t tag)
{
    hb_blob_t *blob = hb_face_reference_table(face->engine->face, tag);
    const bool present = hb_blob_get_length(blob) > 0;
    hb_blob_destroy(blob);
    return present;
}

bool layoutListsScript(hb_face_t *face, hb_script_t script)
{
    hb_tag_t tags[HB_OT_MAX_TAGS_PER_SCRIPT];
    unsigned int count = HB_OT_MAX_TAGS_PER_SCRIPT;
    hb_ot_tags_from_script_and_language(script, HB_LANGUAGE_INVALID, &count, tags, nullptr,
                                        nullptr);
    for (hb_tag_t table : { HB_OT_TAG_GSUB, HB_OT_TAG_GPOS }) {
        unsigned int index;
        hb_tag_t chosen;
        if (hb_ot_layout_table_select_script(face, table, count, tags, &index, &chosen))
            return true;
    }
    return false;
}

} // namespace

HB_Face zHBNewFace(void *font, HB_GetFontTableFunc tableFunc)
{
    HB_Face face = static_cast<HB_Face>(std::calloc(1, sizeof(HB_FaceRec_)));
    if (!face)
        return nullptr;
    face->engine = new (std::nothrow) HB_FaceEngine;
    if (!face->engine) {
        std::free(face);
        return nullptr;
    }
    face->font_for_init = font;
    face->get_font_table_func = tableFunc;
    face->engine->face = hb_face_create_for_tables(referenceTable, face, nullptr);
    return face;
}

HB_Face zHBLoadFace(HB_Face face)
{
    if (!face || !face->get_font_table_func)
        return face;
    for (hb_tag_t tag : layoutTables)
        hb_blob_destroy(hb_face_reference_table(face->engine->face, tag));
    // The glyph count drives the face's own table sanitising; fix it while the font is here.
    hb_face_get_glyph_count(face->engine->face);
    for (int s = 0; s < HB_ScriptCount; ++s) {
        face->supported_scripts[s] = shapesWithoutLayoutTables(s)
            || layoutListsScript(face->engine->face, scriptMap[s]);
    }
    std::lock_guard<std::mutex> lock(face->engine->tablesLock);
    face->font_for_init = nullptr;
    face->get_font_table_func = nullptr;
    return face;
}

void zHBFreeFace(HB_Face face)
{
    if (!face)
        return;
    delete face->engine;
    std::free(face);
}

// ---- font functions over the font class ----

namespace {

struct ShapeContext
{
    HB_Font font;
    int flags;
    // Glyphs the caller already found, by code point, sorted.
    std::vector<std::pair<hb_codepoint_t, HB_Glyph>> presetGlyphs;
};

hb_bool_t fontNominalGlyph(hb_font_t *font, void *data, hb_codepoint_t unicode,
                           hb_codepoint_t *glyph, void *)
{
    const ShapeContext *c = static_cast<const ShapeContext *>(data);
    const auto preset = std::lower_bound(c->presetGlyphs.begin(), c->presetGlyphs.end(),
                                         std::make_pair(unicode, HB_Glyph(0)));
    if (preset != c->presetGlyphs.end() && preset->first == unicode && preset->second) {
        *glyph = preset->second;
        return true;
    }
    if (!c->font->klass->convertStringToGlyphIndices)
        return hb_font_get_nominal_glyph(hb_font_get_parent(font), unicode, glyph);
    HB_UChar16 units[2];
    HB_UInt length = 1;
    if (ZChar::requiresSurrogates(uint(unicode))) {
        units[0] = ZChar::highSurrogate(uint(unicode));
        units[1] = ZChar::lowSurrogate(uint(unicode));
        length = 2;
    } else {
        units[0] = HB_UChar16(unicode);
    }
    HB_Glyph glyphs[2] = { 0, 0 };
    HB_UInt count = 2;
    if (!c->font->klass->convertStringToGlyphIndices(c->font, units, length, glyphs, &count,
                                                     false)
        || count == 0 || glyphs[0] == 0) {
        return false;
    }
    *glyph = glyphs[0];
    return true;
}

void fontAdvances(hb_font_t *font, void *data, unsigned int count,
                  const hb_codepoint_t *firstGlyph, unsigned int glyphStride,
                  hb_position_t *firstAdvance, unsigned int advanceStride, void *)
{
    const ShapeContext *c = static_cast<const ShapeContext *>(data);
    if (!c->font->klass->getGlyphAdvances) {
        hb_font_get_glyph_h_advances(hb_font_get_parent(font), count, firstGlyph, glyphStride,
                                     firstAdvance, advanceStride);
        return;
    }
    enum { Chunk = 64 };
    HB_Glyph glyphs[Chunk];
    HB_Fixed advances[Chunk];
    const char *in = reinterpret_cast<const char *>(firstGlyph);
    char *out = reinterpret_cast<char *>(firstAdvance);
    while (count) {
        const unsigned int n = std::min<unsigned int>(count, Chunk);
        for (unsigned int i = 0; i < n; ++i)
            glyphs[i] = *reinterpret_cast<const hb_codepoint_t *>(in + i * glyphStride);
        c->font->klass->getGlyphAdvances(c->font, glyphs, n, advances, c->flags);
        for (unsigned int i = 0; i < n; ++i)
            *reinterpret_cast<hb_position_t *>(out + i * advanceStride) = advances[i];
        in += n * glyphStride;
        out += n * advanceStride;
        count -= n;
    }
}

hb_bool_t fontGlyphExtents(hb_font_t *font, void *data, hb_codepoint_t glyph,
                           hb_glyph_extents_t *extents, void *)
{
    const ShapeContext *c = static_cast<const ShapeContext *>(data);
    if (!c->font->klass->getGlyphMetrics)
        return hb_font_get_glyph_extents(hb_font_get_parent(font), glyph, extents);
    HB_GlyphMetrics m = {};
    c->font->klass->getGlyphMetrics(c->font, glyph, &m);
    extents->x_bearing = m.x;
    extents->y_bearing = -m.y;
    extents->width = m.width;
    extents->height = -m.height;
    return true;
}

hb_bool_t fontContourPoint(hb_font_t *font, void *data, hb_codepoint_t glyph,
                           unsigned int pointIndex, hb_position_t *x, hb_position_t *y, void *)
{
    const ShapeContext *c = static_cast<const ShapeContext *>(data);
    if (!c->font->klass->getPointInOutline) {
        return hb_font_get_glyph_contour_point(hb_font_get_parent(font), glyph, pointIndex, x,
                                               y);
    }
    HB_Fixed px = 0;
    HB_Fixed py = 0;
    HB_UInt points = 0;
    if (c->font->klass->getPointInOutline(c->font, glyph, c->flags, pointIndex, &px, &py,
                                          &points) != HB_Err_Ok) {
        return false;
    }
    *x = px;
    *y = py;
    return true;
}

hb_bool_t fontExtents(hb_font_t *font, void *data, hb_font_extents_t *extents, void *)
{
    const ShapeContext *c = static_cast<const ShapeContext *>(data);
    const hb_bool_t known = hb_font_get_h_extents(hb_font_get_parent(font), extents);
    if (!c->font->klass->getFontMetric)
        return known;
    extents->ascender = c->font->klass->getFontMetric(c->font, HB_FontAscent);
    return true;
}

hb_font_funcs_t *fontFuncs()
{
    static hb_font_funcs_t *funcs = [] {
        hb_font_funcs_t *f = hb_font_funcs_create();
        hb_font_funcs_set_nominal_glyph_func(f, fontNominalGlyph, nullptr, nullptr);
        hb_font_funcs_set_glyph_h_advances_func(f, fontAdvances, nullptr, nullptr);
        hb_font_funcs_set_glyph_extents_func(f, fontGlyphExtents, nullptr, nullptr);
        hb_font_funcs_set_glyph_contour_point_func(f, fontContourPoint, nullptr, nullptr);
        hb_font_funcs_set_font_h_extents_func(f, fontExtents, nullptr, nullptr);
        hb_font_funcs_make_immutable(f);
        return f;
    }();
    return funcs;
}

struct HbObjects
{
    hb_font_t *parent = nullptr;
    hb_font_t *font = nullptr;
    hb_buffer_t *buffer = nullptr;
    ~HbObjects()
    {
        hb_buffer_destroy(buffer);
        hb_font_destroy(font);
        hb_font_destroy(parent);
    }
};

HB_JustificationClass justificationOf(uint u, HB_Script script)
{
    const ZChar::Category c = ZChar::category(u);
    if (c == ZChar::Separator_Space)
        return script == HB_Script_Arabic ? HB_Arabic_Space : HB_Space;
    if (c == ZChar::Mark_NonSpacing || c == ZChar::Mark_Enclosing)
        return HB_NoJustification;
    if (script == HB_Script_Arabic && u == 0x0640)
        return HB_Arabic_Kashida;
    return script == HB_Script_Arabic ? HB_Arabic_Normal : HB_Character;
}

} // namespace

HB_Bool zShapeItem(HB_ShaperItem *item)
{
    Z_ASSERT(item && item->face && item->face->engine && item->font && item->font->klass);
    Z_ASSERT(item->item.pos + item->item.length <= item->stringLength);
    const int pos = int(item->item.pos);
    const int end = pos + int(item->item.length);
    if (item->item.length == 0) {
        item->num_glyphs = 0;
        item->kerning_applied = false;
        return true;
    }

    ShapeContext context{ item->font, item->shaperFlags, {} };
    if (item->glyphIndicesPresent) {
        HB_UInt k = 0;
        for (int i = pos; i < end && k < item->initialGlyphCount; ++k)
            context.presetGlyphs.emplace_back(ZUnicodeTables::nextCodePoint(item->string, end, &i),
                                              item->glyphs[k]);
        std::sort(context.presetGlyphs.begin(), context.presetGlyphs.end());
    }

    hb_face_t *face = item->face->engine->face;
    HbObjects hb;
    hb.parent = hb_font_create(face);
    hb_ot_font_set_funcs(hb.parent);
    // Shaping at the pixel size in 26.6 makes every position come out in HB_Fixed.
    hb_font_set_scale(hb.parent, int(item->font->x_ppem) << 6, int(item->font->y_ppem) << 6);
    hb_font_set_ppem(hb.parent, item->font->x_ppem, item->font->y_ppem);
    hb.font = hb_font_create_sub_font(hb.parent);
    hb_font_set_funcs(hb.font, fontFuncs(), &context, nullptr);

    hb.buffer = hb_buffer_create();
    hb_buffer_set_unicode_funcs(hb.buffer, unicodeFuncs());
    hb_buffer_add_utf16(hb.buffer, reinterpret_cast<const uint16_t *>(item->string),
                        int(item->stringLength), item->item.pos, int(item->item.length));
    const bool rtl = item->item.bidiLevel & 1;
    hb_buffer_set_direction(hb.buffer, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    const HB_Script script = item->item.script >= 0 && item->item.script < HB_ScriptCount
        ? item->item.script : HB_Script_Common;
    if (script != HB_Script_Common && script != HB_Script_Inherited)
        hb_buffer_set_script(hb.buffer, scriptMap[script]);
    hb_buffer_guess_segment_properties(hb.buffer);

    const bool kerning = !(item->shaperFlags & HB_ShaperFlag_NoKerning);
    hb_feature_t features[1];
    unsigned int featureCount = 0;
    if (!kerning) {
        features[0] = { HB_TAG('k', 'e', 'r', 'n'), 0, HB_FEATURE_GLOBAL_START,
                        HB_FEATURE_GLOBAL_END };
        featureCount = 1;
    }
    hb_shape(hb.font, hb.buffer, features, featureCount);
    if (rtl)
        hb_buffer_reverse(hb.buffer);

    unsigned int count = 0;
    const hb_glyph_info_t *info = hb_buffer_get_glyph_infos(hb.buffer, &count);
    const hb_glyph_position_t *position = hb_buffer_get_glyph_positions(hb.buffer, nullptr);
    if (count > item->num_glyphs) {
        item->num_glyphs = count;
        return false;
    }

    const bool glyphClasses = hb_ot_layout_has_glyph_classes(face);
    unsigned int cluster = ~0u;
    int clusterEnd = end;
    for (unsigned int g = 0; g < count; ++g) {
        const bool clusterStart = info[g].cluster != cluster;
        if (clusterStart) {
            cluster = info[g].cluster;
            clusterEnd = end;
            for (unsigned int h = g + 1; h < count; ++h) {
                if (info[h].cluster != cluster) {
                    clusterEnd = int(info[h].cluster);
                    break;
                }
            }
            // Units of the cluster (and any before the first one) map to its first glyph.
            for (int u = g == 0 ? pos : int(cluster); u < clusterEnd; ++u)
                item->log_clusters[u - pos] = ushort(g);
        }
        int after = int(cluster);
        const uint u = ZUnicodeTables::nextCodePoint(item->string, end, &after);
        HB_GlyphAttributes &a = item->attributes[g];
        std::memset(&a, 0, sizeof(a));
        a.clusterStart = clusterStart;
        a.mark = glyphClasses
            ? hb_ot_layout_get_glyph_class(face, info[g].codepoint) == HB_OT_LAYOUT_GLYPH_CLASS_MARK
            : !clusterStart;
        a.zeroWidth = position[g].x_advance == 0;
        // A lone format character (joiners, direction marks) shapes to nothing visible.
        a.dontPrint = after == clusterEnd && ZChar::category(u) == ZChar::Other_Format;
        a.justification = clusterStart ? justificationOf(u, script) : HB_NoJustification;
        if (a.mark) {
            for (int i = int(cluster); i < clusterEnd;) {
                if (const int cc = ZChar::combiningClass(
                        ZUnicodeTables::nextCodePoint(item->string, end, &i))) {
                    a.combiningClass = cc;
                    break;
                }
            }
        }
        item->glyphs[g] = info[g].codepoint;
        item->advances[g] = position[g].x_advance;
        item->offsets[g].x = position[g].x_offset;
        item->offsets[g].y = -position[g].y_offset;
    }
    item->num_glyphs = count;
    item->kerning_applied = kerning
        && (hb_ot_layout_has_positioning(face) || faceHasTable(item->face, HB_TAG('k', 'e', 'r', 'n')));
    return true;
}
