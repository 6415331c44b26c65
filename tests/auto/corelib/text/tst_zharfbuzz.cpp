#include "corelib/text/zharfbuzz_p.h"

#include "corelib/text/zchar.h"
#include "corelib/text/zstring.h"
#include "corelib/text/ztextboundaryfinder.h"
#include "corelib/text/zunicodetools_p.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

const char dejaVuSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char freeSerif[] = "/usr/share/fonts/truetype/freefont/FreeSerif.ttf";

// A font file read whole, served table by table as a font engine does.
struct FontFile
{
    std::vector<unsigned char> bytes;
    int tableReads = 0;

    explicit FontFile(const char *path)
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    uint32_t be32(size_t at) const
    {
        return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16
            | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
    }

    static HB_Error table(void *font, HB_UInt tag, HB_Byte *buffer, HB_UInt *length)
    {
        FontFile *f = static_cast<FontFile *>(font);
        ++f->tableReads;
        const size_t count = size_t(f->bytes[4]) << 8 | f->bytes[5];
        for (size_t i = 0; i < count; ++i) {
            const size_t record = 12 + 16 * i;
            if (f->be32(record) != tag)
                continue;
            const HB_UInt size = f->be32(record + 12);
            if (buffer)
                std::memcpy(buffer, f->bytes.data() + f->be32(record + 8), std::min(size, *length));
            *length = size;
            return HB_Err_Ok;
        }
        return HB_Err_Invalid_Argument;
    }
};

// A font class that answers only advances, a fixed 10 px, so its use shows.
const HB_Fixed fixedAdvance = 10 << 6;
int advanceCalls = 0;
int advanceFlags = -1;

void fixedAdvances(HB_Font, const HB_Glyph *, HB_UInt n, HB_Fixed *advances, int flags)
{
    ++advanceCalls;
    advanceFlags = flags;
    for (HB_UInt i = 0; i < n; ++i)
        advances[i] = fixedAdvance;
}

const HB_FontClass tableClass = { nullptr, nullptr, nullptr, nullptr, nullptr, nullptr };
const HB_FontClass fixedAdvanceClass = { nullptr, fixedAdvances, nullptr, nullptr, nullptr, nullptr };

struct Shaped
{
    bool ok = false;
    std::vector<HB_Glyph> glyphs;
    std::vector<HB_GlyphAttributes> attributes;
    std::vector<HB_Fixed> advances;
    std::vector<HB_FixedPoint> offsets;
    std::vector<unsigned short> clusters;
    bool kerningApplied = false;
    int attempts = 0;
};

class Shaper
{
public:
    explicit Shaper(const char *path, const HB_FontClass *klass = &tableClass)
        : file(new FontFile(path))
    {
        font.klass = klass;
        font.x_ppem = font.y_ppem = 16;
        face = zHBNewFace(file.get(), FontFile::table);
    }
    ~Shaper() { zHBFreeFace(face); }

    bool valid() const { return !file->bytes.empty() && face; }

    // Shapes the whole text as one item, growing the arrays as the engine asks.
    Shaped shape(const std::u16string &text, HB_Script script, int level = 0, int flags = 0,
                 HB_UInt room = 0, const std::vector<HB_Glyph> &preset = {})
    {
        if (face->font_for_init)
            zHBLoadFace(face);
        Shaped s;
        HB_ShaperItem item = {};
        item.string = reinterpret_cast<const HB_UChar16 *>(text.data());
        item.stringLength = HB_UInt(text.size());
        item.item = { 0, HB_UInt(text.size()), script, HB_Byte(level) };
        item.font = &font;
        item.face = face;
        item.shaperFlags = flags;
        item.num_glyphs = room ? room : HB_UInt(text.size());
        s.clusters.assign(text.size(), 0xffff);
        for (s.attempts = 1; s.attempts < 5; ++s.attempts) {
            const HB_UInt n = std::max<HB_UInt>(item.num_glyphs, HB_UInt(preset.size()));
            s.glyphs.assign(n, 0);
            std::copy(preset.begin(), preset.end(), s.glyphs.begin());
            s.attributes.assign(n, HB_GlyphAttributes());
            s.advances.assign(n, 0);
            s.offsets.assign(n, HB_FixedPoint());
            item.glyphIndicesPresent = !preset.empty();
            item.initialGlyphCount = HB_UInt(preset.size());
            item.glyphs = s.glyphs.data();
            item.attributes = s.attributes.data();
            item.advances = s.advances.data();
            item.offsets = s.offsets.data();
            item.log_clusters = s.clusters.data();
            if (zShapeItem(&item)) {
                s.ok = true;
                break;
            }
        }
        s.glyphs.resize(item.num_glyphs);
        s.attributes.resize(item.num_glyphs);
        s.advances.resize(item.num_glyphs);
        s.offsets.resize(item.num_glyphs);
        s.kerningApplied = item.kerning_applied;
        return s;
    }

    std::unique_ptr<FontFile> file;
    HB_FontRec font = {};
    HB_Face face = nullptr;
};

std::vector<bool> clusterStarts(const Shaped &s)
{
    std::vector<bool> v;
    for (const HB_GlyphAttributes &a : s.attributes)
        v.push_back(a.clusterStart);
    return v;
}

} // namespace

TEST(ZHarfbuzz, arabicJoinsAndLigatesInLogicalOrder)
{
    Shaper dejaVu(dejaVuSans);
    ASSERT_TRUE(dejaVu.valid()) << dejaVuSans << " is missing (Debian package fonts-dejavu-core)";
    // seen, lam, alef, meem: lam and alef make one ligature.
    const Shaped word = dejaVu.shape(u"\u0633\u0644\u0627\u0645", HB_Script_Arabic, 1);
    ASSERT_TRUE(word.ok);
    ASSERT_EQ(3u, word.glyphs.size());
    EXPECT_EQ((std::vector<unsigned short>{ 0, 1, 1, 2 }), word.clusters);
    EXPECT_EQ((std::vector<bool>{ true, true, true }), clusterStarts(word));

    // Logical order: the first glyph is the seen in its initial (joined) form, not the
    // glyph of a seen standing alone; the last is the meem, isolated because alef does
    // not join to the left.
    const Shaped seen = dejaVu.shape(u"\u0633", HB_Script_Arabic, 1);
    const Shaped meem = dejaVu.shape(u"\u0645", HB_Script_Arabic, 1);
    ASSERT_EQ(1u, seen.glyphs.size());
    EXPECT_NE(seen.glyphs[0], word.glyphs[0]);
    EXPECT_NE(0u, word.glyphs[0]);
    ASSERT_EQ(1u, meem.glyphs.size());
    EXPECT_EQ(meem.glyphs[0], word.glyphs[2]);
}

TEST(ZHarfbuzz, devanagariConjunctIsOneClusterWithReorderedMatra)
{
    Shaper serif(freeSerif);
    ASSERT_TRUE(serif.valid()) << freeSerif << " is missing (Debian package fonts-freefont-ttf)";
    // ka, virama, ssa, vowel sign i: one syllable; the i sign is drawn before the conjunct.
    const std::u16string kssi = u"\u0915\u094d\u0937\u093f";
    const Shaped s = serif.shape(kssi, HB_Script_Devanagari);
    ASSERT_TRUE(s.ok);
    ASSERT_EQ(2u, s.glyphs.size()) << "the conjunct ligates and the matra stays separate";
    EXPECT_EQ((std::vector<unsigned short>{ 0, 0, 0, 0 }), s.clusters);
    EXPECT_EQ((std::vector<bool>{ true, false }), clusterStarts(s));
    const Shaped ki = serif.shape(u"\u0915\u093f", HB_Script_Devanagari);
    ASSERT_EQ(2u, ki.glyphs.size());
    EXPECT_EQ(ki.glyphs[0], s.glyphs[0]) << "pre-base matra first";
    EXPECT_NE(ki.glyphs[1], s.glyphs[1]) << "ka and ssa became one conjunct glyph";

    // na, ma, sa + virama (a half form), ta + vowel sign e: every unit maps to the first
    // glyph of its own cluster.
    const Shaped namaste = serif.shape(u"\u0928\u092e\u0938\u094d\u0924\u0947",
                                       HB_Script_Devanagari);
    ASSERT_TRUE(namaste.ok);
    ASSERT_EQ(5u, namaste.glyphs.size());
    EXPECT_EQ((std::vector<unsigned short>{ 0, 1, 2, 2, 3, 3 }), namaste.clusters);
    EXPECT_EQ((std::vector<bool>{ true, true, true, true, false }), clusterStarts(namaste));
    EXPECT_TRUE(namaste.attributes[4].mark) << "the e sign is a mark";
}

TEST(ZHarfbuzz, tooLittleRoomAsksForMoreAndRetrySucceeds)
{
    Shaper serif(freeSerif);
    ASSERT_TRUE(serif.valid());
    const Shaped s = serif.shape(u"abc", HB_Script_Common, 0, 0, 1);
    EXPECT_TRUE(s.ok);
    EXPECT_EQ(2, s.attempts) << "one refusal with the needed count, then success";
    EXPECT_EQ(3u, s.glyphs.size());
    EXPECT_EQ((std::vector<unsigned short>{ 0, 1, 2 }), s.clusters);

    const Shaped empty = serif.shape(u"", HB_Script_Common);
    EXPECT_TRUE(empty.ok);
    EXPECT_TRUE(empty.glyphs.empty());
}

TEST(ZHarfbuzz, fontClassAnswersAreUsed)
{
    Shaper table(dejaVuSans);
    Shaper fixed(dejaVuSans, &fixedAdvanceClass);
    ASSERT_TRUE(table.valid());
    advanceCalls = 0;
    const Shaped own = table.shape(u"Hi", HB_Script_Common, 0, HB_ShaperFlag_NoKerning);
    const Shaped given = fixed.shape(u"Hi", HB_Script_Common, 0,
                                     HB_ShaperFlag_NoKerning | HB_ShaperFlag_UseDesignMetrics);
    ASSERT_EQ(2u, own.advances.size());
    ASSERT_EQ(2u, given.advances.size());
    EXPECT_GT(advanceCalls, 0);
    EXPECT_EQ(HB_ShaperFlag_NoKerning | HB_ShaperFlag_UseDesignMetrics, advanceFlags);
    EXPECT_EQ(fixedAdvance, given.advances[0]);
    EXPECT_EQ(fixedAdvance, given.advances[1]);
    // The face's own metrics at 16 px: H is wider than i, both in 26.6 pixels.
    EXPECT_GT(own.advances[0], own.advances[1]);
    EXPECT_GT(own.advances[0], 6 << 6);
    EXPECT_LT(own.advances[0], 16 << 6);
    EXPECT_EQ(own.glyphs, given.glyphs) << "glyph indices still come from the face";
}

TEST(ZHarfbuzz, kerningFollowsTheFlag)
{
    Shaper dejaVu(dejaVuSans);
    ASSERT_TRUE(dejaVu.valid());
    const Shaped kerned = dejaVu.shape(u"AV", HB_Script_Common);
    const Shaped plain = dejaVu.shape(u"AV", HB_Script_Common, 0, HB_ShaperFlag_NoKerning);
    EXPECT_TRUE(kerned.kerningApplied);
    EXPECT_FALSE(plain.kerningApplied);
    ASSERT_EQ(2u, kerned.advances.size());
    EXPECT_LT(kerned.advances[0], plain.advances[0]) << "A and V move closer";
}

TEST(ZHarfbuzz, presetGlyphIndicesAreKept)
{
    Shaper dejaVu(dejaVuSans);
    ASSERT_TRUE(dejaVu.valid());
    const Shaped normal = dejaVu.shape(u"xy", HB_Script_Common, 0, HB_ShaperFlag_NoKerning);
    ASSERT_EQ(2u, normal.glyphs.size());
    // A fallback engine found y's glyph elsewhere; the shaper keeps what it was given.
    const HB_Glyph other = normal.glyphs[0] + 5;
    const Shaped preset = dejaVu.shape(u"xy", HB_Script_Common, 0, HB_ShaperFlag_NoKerning, 0,
                                       { normal.glyphs[0], other });
    ASSERT_EQ(2u, preset.glyphs.size());
    EXPECT_EQ(normal.glyphs[0], preset.glyphs[0]);
    EXPECT_EQ(other, preset.glyphs[1]);
}

TEST(ZHarfbuzz, loadedFaceOutlivesTheFontData)
{
    Shaper serif(freeSerif);
    Shaper dejaVu(dejaVuSans);
    ASSERT_TRUE(serif.valid());
    ASSERT_TRUE(dejaVu.valid());
    EXPECT_EQ(serif.file.get(), serif.face->font_for_init) << "loading is deferred";
    EXPECT_EQ(0, serif.file->tableReads);
    EXPECT_EQ(serif.face, zHBLoadFace(serif.face));
    zHBLoadFace(dejaVu.face);
    EXPECT_EQ(nullptr, serif.face->font_for_init);
    EXPECT_EQ(nullptr, serif.face->get_font_table_func);
    EXPECT_GT(serif.file->tableReads, 0);

    EXPECT_TRUE(serif.face->supported_scripts[HB_Script_Devanagari]);
    EXPECT_FALSE(dejaVu.face->supported_scripts[HB_Script_Devanagari]);
    EXPECT_TRUE(dejaVu.face->supported_scripts[HB_Script_Arabic]);
    EXPECT_TRUE(dejaVu.face->supported_scripts[HB_Script_Common]);

    // The caller frees its copy of the font once the face is loaded.
    const Shaped before = serif.shape(u"\u0915\u094d\u0937\u093f", HB_Script_Devanagari);
    serif.file.reset();
    const Shaped after = serif.shape(u"\u0915\u094d\u0937\u093f", HB_Script_Devanagari);
    ASSERT_TRUE(after.ok);
    EXPECT_EQ(before.glyphs, after.glyphs);
    EXPECT_EQ(before.advances, after.advances);
}

TEST(ZHarfbuzz, newFaceOnMissingTablesShapesNothingUseful)
{
    // A font callback that has no tables at all: the face still loads and shapes to
    // missing-glyph indices instead of failing.
    HB_Face face = zHBNewFace(nullptr, [](void *, HB_UInt, HB_Byte *, HB_UInt *) {
        return HB_Err_Invalid_Argument;
    });
    ASSERT_NE(nullptr, face);
    zHBLoadFace(face);
    EXPECT_FALSE(face->supported_scripts[HB_Script_Khmer]);
    HB_FontRec font = { &tableClass, 12, 12, 0, 0, nullptr };
    const std::u16string text = u"ab";
    HB_Glyph glyphs[2];
    HB_GlyphAttributes attributes[2];
    HB_Fixed advances[2];
    HB_FixedPoint offsets[2];
    unsigned short clusters[2];
    HB_ShaperItem item = {};
    item.string = reinterpret_cast<const HB_UChar16 *>(text.data());
    item.stringLength = 2;
    item.item = { 0, 2, HB_Script_Common, 0 };
    item.font = &font;
    item.face = face;
    item.num_glyphs = 2;
    item.glyphs = glyphs;
    item.attributes = attributes;
    item.advances = advances;
    item.offsets = offsets;
    item.log_clusters = clusters;
    EXPECT_TRUE(zShapeItem(&item));
    EXPECT_EQ(2u, item.num_glyphs);
    EXPECT_EQ(0u, glyphs[0]);
    zHBFreeFace(face);
}

TEST(ZHarfbuzz, hostCallbacksAnswerFromTheFrameworksData)
{
    const uint codePoints[] = { 'A', 0x0301, 0x0644, 0x093f, '(', 0x2264, 0x1d400, 0x10ffff };
    for (uint u : codePoints) {
        HB_CharCategory category;
        int combiningClass = -1;
        HB_GetUnicodeCharProperties(u, &category, &combiningClass);
        EXPECT_EQ(int(ZChar::category(u)), int(category)) << std::hex << u;
        EXPECT_EQ(int(ZChar::combiningClass(u)), combiningClass) << std::hex << u;
        EXPECT_EQ(category, HB_GetUnicodeCharCategory(u)) << std::hex << u;
        EXPECT_EQ(combiningClass, HB_GetUnicodeCharCombiningClass(u)) << std::hex << u;
    }
    EXPECT_EQ(230, HB_GetUnicodeCharCombiningClass(0x0301));
    EXPECT_EQ(HB_Letter_Uppercase, HB_GetUnicodeCharCategory('A'));
    EXPECT_EQ(HB_UChar16(')'), HB_GetMirroredChar('('));
    EXPECT_EQ(HB_UChar16(0x2265), HB_GetMirroredChar(0x2264));
    EXPECT_EQ(HB_UChar16('a'), HB_GetMirroredChar('a'));
}

TEST(ZHarfbuzz, libraryResolutionLoadsAddOns)
{
    EXPECT_NE(nullptr, HB_Library_Resolve("thai", 0, "th_brk"));
    EXPECT_NE(nullptr, HB_Library_Resolve("thai", 0, "th_render_cell_mac"));
    EXPECT_EQ(nullptr, HB_Library_Resolve("thai", 0, "th_no_such_function"));
    EXPECT_EQ(nullptr, HB_Library_Resolve("zo-no-such-library", 0, "th_brk"));
    EXPECT_EQ(nullptr, HB_Library_Resolve("thai", 97, "th_brk")) << "no such major version";
}

namespace {

std::vector<int> boundaries(ZTextBoundaryFinder::BoundaryType type, const std::u16string &text)
{
    ZTextBoundaryFinder finder(type, reinterpret_cast<const ZChar *>(text.data()),
                               int(text.size()));
    std::vector<int> result;
    for (int p = 0; p >= 0; p = finder.toNextBoundary())
        result.push_back(p);
    return result;
}

} // namespace

TEST(ZHarfbuzz, thaiWordsAndLinesComeFromTheDictionary)
{
    // "Thai language" + "easy": three words, no spaces.
    const std::u16string text = u"\u0e20\u0e32\u0e29\u0e32\u0e44\u0e17\u0e22\u0e07\u0e48\u0e32\u0e22";
    EXPECT_EQ((std::vector<int>{ 0, 4, 7, 11 }), boundaries(ZTextBoundaryFinder::Word, text));
    EXPECT_EQ((std::vector<int>{ 0, 4, 7, 11 }), boundaries(ZTextBoundaryFinder::Line, text));
    // Cells: the tone mark (at 8) stays with its consonant; the vowel after it is a cell.
    EXPECT_EQ((std::vector<int>{ 0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11 }),
              boundaries(ZTextBoundaryFinder::Grapheme, text));

    // Thai inside Latin text: only the Thai stretch is tailored.
    const std::u16string mixed = u"ab \u0e20\u0e32\u0e29\u0e32\u0e44\u0e17\u0e22 cd";
    EXPECT_EQ((std::vector<int>{ 0, 2, 3, 7, 10, 11, 13 }),
              boundaries(ZTextBoundaryFinder::Word, mixed));

    // Without the tailoring every Thai letter stands apart as far as words go.
    const ZUnicodeTools::AttributeTailoring saved = ZUnicodeTools::attributeTailoring();
    ZUnicodeTools::setAttributeTailoring(nullptr);
    const std::vector<int> plain = boundaries(ZTextBoundaryFinder::Word, text);
    ZUnicodeTools::setAttributeTailoring(saved);
    EXPECT_GT(plain.size(), 4u);
}
