// Glob patterns: the single-pattern forms, the index (fast suffix table and the two
// weighted lists) and the tie-break of a look-up.

#include "corelib/mimetypes/zmimeglobpattern_p.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> strings(const ZStringList &list)
{
    std::vector<std::string> out;
    for (const ZString &s : list)
        out.push_back(s.toStdString());
    return out;
}

ZMimeGlobPattern glob(const char *pattern, const char *type, unsigned weight = 50,
                      Zo::CaseSensitivity cs = Zo::CaseInsensitive)
{
    return ZMimeGlobPattern(ZString(pattern), ZString(type), weight, cs);
}

} // namespace

TEST(ZMimeGlobPattern, MatchFileName)
{
    struct Case { const char *pattern; Zo::CaseSensitivity cs; const char *name; bool match; };
    const Case cases[] = {
        // suffix form
        { "*.txt", Zo::CaseInsensitive, "a.txt", true },
        { "*.txt", Zo::CaseInsensitive, ".txt", true },
        { "*.txt", Zo::CaseInsensitive, "txt", false },
        { "*.TXT", Zo::CaseInsensitive, "README.TxT", true },
        { "*.C", Zo::CaseSensitive, "x.C", true },
        { "*.C", Zo::CaseSensitive, "x.c", false },
        { "*.a?", Zo::CaseInsensitive, "x.a?", true },     // '?' stands for itself here
        { "*.a?", Zo::CaseInsensitive, "x.ab", false },
        { "*", Zo::CaseInsensitive, "anything", true },
        // prefix form
        { "README*", Zo::CaseSensitive, "README", true },
        { "README*", Zo::CaseSensitive, "README.md", true },
        { "README*", Zo::CaseSensitive, "READM", false },
        { "README*", Zo::CaseSensitive, "readme", false },
        { "[ab]?*", Zo::CaseSensitive, "[ab]?x", true },   // '[' and '?' stand for themselves
        { "[ab]?*", Zo::CaseSensitive, "ab", false },
        // literal form
        { "core", Zo::CaseSensitive, "core", true },
        { "core", Zo::CaseSensitive, "core.1", false },
        { "makefile", Zo::CaseInsensitive, "Makefile", true },
        // regular-expression form
        { "[0-9][0-9][0-9].vdr", Zo::CaseInsensitive, "001.vdr", true },
        { "[0-9][0-9][0-9].vdr", Zo::CaseInsensitive, "01.vdr", false },
        { "*.[1-9]", Zo::CaseInsensitive, "ls.1", true },
        { "*.[1-9]", Zo::CaseInsensitive, "ls.0", false },
        { "*.tar.*", Zo::CaseInsensitive, "a.tar.gz", true },
        { "x?y", Zo::CaseSensitive, "xzy", true },
        { "x?y", Zo::CaseSensitive, "xy", false },
        { "", Zo::CaseInsensitive, "", false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " vs " + c.name);
        EXPECT_EQ(glob(c.pattern, "x/y", 50, c.cs).matchFileName(ZString(c.name)), c.match);
    }
}

TEST(ZMimeGlobPattern, CaseInsensitivePatternIsStoredLowerCase)
{
    EXPECT_EQ(glob("*.TXT", "text/plain").pattern().toStdString(), "*.txt");
    EXPECT_FALSE(glob("*.TXT", "text/plain").isCaseSensitive());
    const ZMimeGlobPattern sensitive = glob("*.C", "text/x-c++src", 50, Zo::CaseSensitive);
    EXPECT_EQ(sensitive.pattern().toStdString(), "*.C");
    EXPECT_TRUE(sensitive.isCaseSensitive());
    EXPECT_EQ(sensitive.weight(), 50u);
    EXPECT_EQ(sensitive.mimeType().toStdString(), "text/x-c++src");
}

TEST(ZMimeAllGlobPatterns, FilesPatternsByKind)
{
    ZMimeAllGlobPatterns all;
    all.addGlob(glob("*.bz2", "application/x-bzip"));
    all.addGlob(glob("*.BZ2", "application/x-bzip"));                    // same after lower-casing
    all.addGlob(glob("*.tar.bz2", "application/x-bzip-compressed-tar"));  // second dot: not fast
    all.addGlob(glob("*.C", "text/x-c++src", 50, Zo::CaseSensitive));     // case-sensitive: not fast
    all.addGlob(glob("*.x", "a/high", 60));
    all.addGlob(glob("*.x", "a/high", 60));
    all.addGlob(glob("*.y", "a/low", 40));
    all.addGlob(glob("*.y?", "a/low", 50));                               // '?': not fast

    ASSERT_EQ(all.fastPatterns.size(), 1);
    EXPECT_EQ(strings(all.fastPatterns.value(ZString("bz2"))), std::vector<std::string>({ "application/x-bzip" }));
    EXPECT_EQ(all.highWeightGlobs.size(), 1);
    EXPECT_EQ(all.lowWeightGlobs.size(), 4);
    EXPECT_TRUE(all.lowWeightGlobs.hasPattern(ZString("text/x-c++src"), ZString("*.C")));
    EXPECT_FALSE(all.lowWeightGlobs.hasPattern(ZString("text/x-c++src"), ZString("*.c")));
    EXPECT_FALSE(all.lowWeightGlobs.hasPattern(ZString("text/other"), ZString("*.C")));
}

TEST(ZMimeAllGlobPatterns, MatchingGlobs)
{
    ZMimeAllGlobPatterns all;
    all.addGlob(glob("*.bz2", "application/x-bzip"));
    all.addGlob(glob("*.tar.bz2", "application/x-bzip-compressed-tar"));
    all.addGlob(glob("*.txt", "text/plain"));
    all.addGlob(glob("*.txt", "text/x-other"));
    all.addGlob(glob("*.txt", "text/plain"));
    all.addGlob(glob("*.C", "text/x-c++src", 50, Zo::CaseSensitive));
    all.addGlob(glob("*.c", "text/x-csrc"));
    all.addGlob(glob("README*", "text/x-readme", 50, Zo::CaseSensitive));
    all.addGlob(glob("makefile", "text/x-makefile"));
    all.addGlob(glob("CMakeLists.txt", "text/x-cmake"));
    all.addGlob(glob("*.gz", "application/gzip"));
    all.addGlob(glob("special.gz", "text/x-special", 60));

    struct Case { const char *name; std::vector<std::string> types; const char *suffix; };
    const Case cases[] = {
        { "a.tar.bz2", { "application/x-bzip-compressed-tar" }, "tar.bz2" },
        { "a.bz2", { "application/x-bzip" }, "bz2" },
        { "A.BZ2", { "application/x-bzip" }, "bz2" },
        { "notes.txt", { "text/plain", "text/x-other" }, "txt" },
        // "*.C" (low list) and "*.c" (suffix table) tie on weight and length.
        { "x.C", { "text/x-csrc", "text/x-c++src" }, "C" },
        { "x.c", { "text/x-csrc" }, "c" },
        // A longer pattern without "*." replaces the suffix match; the suffix found stays.
        { "README.txt", { "text/x-readme" }, "txt" },
        { "CMakeLists.txt", { "text/x-cmake" }, "txt" },
        { "cmakelists.TXT", { "text/x-cmake" }, "txt" },
        { "README", { "text/x-readme" }, "" },
        { "Makefile", { "text/x-makefile" }, "" },
        // No '.': the suffix table is not consulted.
        { "bz2", {}, "" },
        // A high-weight match hides everything else.
        { "special.gz", { "text/x-special" }, "" },
        { "other.gz", { "application/gzip" }, "gz" },
        { "nothing", {}, "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ZString suffix(ZLatin1String("stale"));
        EXPECT_EQ(strings(all.matchingGlobs(ZString(c.name), &suffix)), c.types);
        EXPECT_EQ(suffix.toStdString(), std::string(c.suffix));
        // The suffix is optional.
        EXPECT_EQ(strings(all.matchingGlobs(ZString(c.name), nullptr)), c.types);
    }
}

TEST(ZMimeAllGlobPatterns, RemoveAndClear)
{
    ZMimeAllGlobPatterns all;
    all.addGlob(glob("*.txt", "text/plain"));
    all.addGlob(glob("*.txt", "text/x-other"));
    all.addGlob(glob("*.x", "text/plain", 70));
    all.addGlob(glob("*.y", "text/plain", 30));
    all.addGlob(glob("*.y", "text/x-other", 30));
    all.removeMimeType(ZString("text/plain"));
    EXPECT_EQ(strings(all.matchingGlobs(ZString("a.txt"), nullptr)), std::vector<std::string>({ "text/x-other" }));
    EXPECT_TRUE(all.matchingGlobs(ZString("a.x"), nullptr).isEmpty());
    EXPECT_EQ(strings(all.matchingGlobs(ZString("a.y"), nullptr)), std::vector<std::string>({ "text/x-other" }));
    EXPECT_TRUE(all.highWeightGlobs.isEmpty());
    all.clear();
    EXPECT_TRUE(all.fastPatterns.isEmpty());
    EXPECT_TRUE(all.lowWeightGlobs.isEmpty());
    EXPECT_TRUE(all.matchingGlobs(ZString("a.txt"), nullptr).isEmpty());
}

TEST(ZMimeGlobMatchResult, TieBreak)
{
    ZMimeGlobMatchResult r;
    r.addMatch(ZString("a/suffix"), 50, ZString("*.txt"));
    EXPECT_EQ(r.foundSuffix.toStdString(), "txt");
    r.addMatch(ZString("a/shorter"), 50, ZString("*.tx"));   // shorter at equal weight: ignored
    r.addMatch(ZString("a/lower"), 40, ZString("*.longer-pattern"));
    r.addMatch(ZString("a/suffix"), 50, ZString("*.TXT"));   // already listed
    EXPECT_EQ(strings(r.matchingMimeTypes), std::vector<std::string>({ "a/suffix" }));
    r.addMatch(ZString("a/same"), 50, ZString("abcde"));     // equal length joins, keeps suffix
    EXPECT_EQ(strings(r.matchingMimeTypes), std::vector<std::string>({ "a/suffix", "a/same" }));
    EXPECT_EQ(r.foundSuffix.toStdString(), "txt");
    EXPECT_EQ(r.matchingPatternLength, 5);

    // A replacing match without "*." keeps the displaced match's suffix.
    r.addMatch(ZString("a/long"), 50, ZString("README.txt*"));
    EXPECT_EQ(strings(r.matchingMimeTypes), std::vector<std::string>({ "a/long" }));
    EXPECT_EQ(r.foundSuffix.toStdString(), "txt");
    r.addMatch(ZString("a/heavy"), 80, ZString("*.z"));
    EXPECT_EQ(strings(r.matchingMimeTypes), std::vector<std::string>({ "a/heavy" }));
    EXPECT_EQ(r.weight, 80);
    EXPECT_EQ(r.matchingPatternLength, 3);
    EXPECT_EQ(r.foundSuffix.toStdString(), "z");
}

// The fast table must give the same answer as testing every pattern of the same set in one
// list: compare the index with a plain scan over names that hit and miss.
TEST(ZMimeAllGlobPatterns, FastTableAgreesWithFullList)
{
    const char *extensions[] = { "png", "jpg", "jpeg", "txt", "c", "h", "tar", "gz", "PNG", "md" };
    ZMimeAllGlobPatterns all;
    ZMimeGlobPatternList flat;
    int n = 0;
    for (const char *ext : extensions) {
        for (int t = 0; t < 2; ++t) {
            const ZString type = ZString::fromLatin1("x/t") + ZString::number(n++ % 7);
            const ZMimeGlobPattern g(ZString::fromLatin1("*.") + ZString::fromLatin1(ext), type, 50,
                                     Zo::CaseInsensitive);
            all.addGlob(g);
            if (!flat.hasPattern(type, g.pattern()))
                flat.append(g);
        }
    }
    ASSERT_FALSE(all.fastPatterns.isEmpty());
    ASSERT_TRUE(all.lowWeightGlobs.isEmpty());
    const char *names[] = { "a.png", "A.PNG", "b.Jpeg", "x.tar.gz", "t.txt", "noext", ".c", "a.h.md", "z.zip", "a." };
    for (const char *name : names) {
        SCOPED_TRACE(name);
        ZMimeGlobMatchResult slow;
        flat.match(slow, ZString(name));
        ZString suffix;
        EXPECT_EQ(strings(all.matchingGlobs(ZString(name), &suffix)), strings(slow.matchingMimeTypes));
        EXPECT_EQ(suffix.toStdString(), slow.foundSuffix.toStdString());
    }
}
