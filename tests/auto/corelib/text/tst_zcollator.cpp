#include "corelib/text/zcollator.h"
#include "corelib/text/zlocale.h"
#include "corelib/text/zstring.h"
#include "corelib/text/zstringref.h"
#include "platform/testhooks_p.h"

#include "shared/messagecapture.h"

#include <unicode/ucol.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

ZString s(const char *utf8)
{
    return ZString::fromUtf8(utf8);
}

int sign(int v)
{
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

// ICU's own order for a locale, as the oracle of the word lists.
std::vector<std::string> icuSorted(const char *icuLocale, std::vector<std::string> words)
{
    UErrorCode status = U_ZERO_ERROR;
    UCollator *c = ucol_open(icuLocale, &status);
    EXPECT_TRUE(U_SUCCESS(status)) << icuLocale;
    std::stable_sort(words.begin(), words.end(), [c](const std::string &a, const std::string &b) {
        UErrorCode st = U_ZERO_ERROR;
        return ucol_strcollUTF8(c, a.data(), int32_t(a.size()), b.data(), int32_t(b.size()), &st)
               == UCOL_LESS;
    });
    ucol_close(c);
    return words;
}

std::vector<std::string> collatorSorted(const ZCollator &collator, const std::vector<std::string> &words)
{
    std::vector<ZString> list;
    for (const std::string &w : words)
        list.push_back(s(w.c_str()));
    std::stable_sort(list.begin(), list.end(), collator);
    std::vector<std::string> out;
    for (const ZString &w : list)
        out.push_back(w.toStdString());
    return out;
}

struct WordList
{
    ZLocale::Language language;
    ZLocale::Country country;
    const char *icuLocale;
    std::vector<std::string> words;
};

// Each list holds words whose place depends on the language: umlauts and ß in German,
// å, ä and ö after z in Swedish, æ, ø, å and "aa" after z in Danish.
TEST(ZCollator, wordListsFollowTheLocalesOrder)
{
    const std::vector<WordList> lists = {
        {ZLocale::German, ZLocale::Germany, "de_DE",
         {"Zucker", "Äpfel", "apfel", "Apfel", "Öl", "ober", "Müller", "Mueller", "Mull", "Straße",
          "Strasse", "Strauß", "über", "Ufer", "zählen", "Zahl", "a", "B", "b", "A", "Ärger", "arg"}},
        {ZLocale::Swedish, ZLocale::Sweden, "sv_SE",
         {"ära", "åka", "öl", "zebra", "ampel", "Åsa", "Ärlig", "ödla", "yxa", "vind", "wc", "ö",
          "o", "ä", "å", "z", "über", "ys", "Ø"}},
        {ZLocale::Danish, ZLocale::Denmark, "da_DK",
         {"Aarhus", "Aalborg", "ål", "æble", "øl", "zebra", "Århus", "abe", "ø", "y", "ü",
          "Ødegaard", "æ", "aa", "Ä", "ö"}},
    };
    for (const WordList &l : lists) {
        const ZCollator collator{ZLocale(l.language, l.country)};
        EXPECT_EQ(collatorSorted(collator, l.words), icuSorted(l.icuLocale, l.words))
                << l.icuLocale;
    }
}

// Pairs whose order differs between the locales: a collator that compared in one fixed
// order for every locale fails some of these.
TEST(ZCollator, compareUsesTheCollatorsLocale)
{
    struct Case
    {
        ZLocale::Language language;
        ZLocale::Country country;
        const char *a;
        const char *b;
        int expected;
    };
    const Case cases[] = {
        {ZLocale::German, ZLocale::Germany, "öl", "zebra", -1},
        {ZLocale::Swedish, ZLocale::Sweden, "öl", "zebra", 1},
        {ZLocale::German, ZLocale::Germany, "ähnlich", "zu", -1},
        {ZLocale::Swedish, ZLocale::Sweden, "ähnlich", "zu", 1},
        {ZLocale::Danish, ZLocale::Denmark, "Aarhus", "zebra", 1},
        {ZLocale::German, ZLocale::Germany, "Aarhus", "zebra", -1},
        {ZLocale::Danish, ZLocale::Denmark, "æble", "zebra", 1},
    };
    for (const Case &c : cases) {
        const ZCollator collator{ZLocale(c.language, c.country)};
        EXPECT_EQ(collator.compare(s(c.a), s(c.b)), c.expected) << c.a << " " << c.b
                                                                << " " << int(c.language);
        EXPECT_EQ(collator.compare(s(c.b), s(c.a)), -c.expected) << c.a << " " << c.b;
    }
    // The C locale is language order too, not code-unit order.
    EXPECT_EQ(ZCollator(ZLocale::c()).compare(s("a"), s("B")), -1);
    EXPECT_EQ(ZCollator().compare(s("a"), s("B")), -1);
}

TEST(ZCollator, optionsChangeTheComparison)
{
    struct Case
    {
        const char *name;
        std::function<void(ZCollator &)> set;
        const char *a;
        const char *b;
        int expected;
    };
    const Case cases[] = {
        {"default", [](ZCollator &) {}, "abc", "ABC", -1},
        {"default", [](ZCollator &) {}, "file10", "file9", -1},
        {"default", [](ZCollator &) {}, "co-op", "coop", -1},
        {"ignore case", [](ZCollator &c) { c.setCaseSensitivity(Zo::CaseInsensitive); },
         "abc", "ABC", 0},
        // Ignoring case keeps accents apart.
        {"ignore case", [](ZCollator &c) { c.setCaseSensitivity(Zo::CaseInsensitive); },
         "résumé", "RESUME", 1},
        {"numeric", [](ZCollator &c) { c.setNumericMode(true); }, "file10", "file9", 1},
        {"numeric", [](ZCollator &c) { c.setNumericMode(true); }, "a007", "a7", 0},
        {"punctuation", [](ZCollator &c) { c.setIgnorePunctuation(true); }, "co-op", "coop", 0},
        {"punctuation", [](ZCollator &c) { c.setIgnorePunctuation(true); }, "co op", "coop", 0},
        {"punctuation", [](ZCollator &c) { c.setIgnorePunctuation(true); }, "Co-op", "coop", 1},
        {"on, then off", [](ZCollator &c) { c.setNumericMode(true); c.setNumericMode(false); },
         "file10", "file9", -1},
        {"on, then off",
         [](ZCollator &c) {
             c.setCaseSensitivity(Zo::CaseInsensitive);
             c.setCaseSensitivity(Zo::CaseSensitive);
         },
         "abc", "ABC", -1},
    };
    for (const Case &c : cases) {
        ZCollator collator{ZLocale(ZLocale::English, ZLocale::UnitedStates)};
        c.set(collator);
        EXPECT_EQ(collator.compare(s(c.a), s(c.b)), c.expected) << c.name << ": " << c.a << " " << c.b;
    }

    ZCollator collator;
    EXPECT_EQ(collator.caseSensitivity(), Zo::CaseSensitive);
    EXPECT_FALSE(collator.numericMode());
    EXPECT_FALSE(collator.ignorePunctuation());
    collator.setCaseSensitivity(Zo::CaseInsensitive);
    collator.setNumericMode(true);
    collator.setIgnorePunctuation(true);
    EXPECT_EQ(collator.caseSensitivity(), Zo::CaseInsensitive);
    EXPECT_TRUE(collator.numericMode());
    EXPECT_TRUE(collator.ignorePunctuation());
}

TEST(ZCollator, setLocaleResetsTheOptions)
{
    ZCollator collator{ZLocale(ZLocale::German, ZLocale::Germany)};
    collator.setCaseSensitivity(Zo::CaseInsensitive);
    collator.setNumericMode(true);
    collator.setIgnorePunctuation(true);
    collator.setLocale(ZLocale(ZLocale::Swedish, ZLocale::Sweden));
    EXPECT_EQ(collator.caseSensitivity(), Zo::CaseSensitive);
    EXPECT_FALSE(collator.numericMode());
    EXPECT_FALSE(collator.ignorePunctuation());
    EXPECT_EQ(collator.locale(), ZLocale(ZLocale::Swedish, ZLocale::Sweden));
    // The reset reaches the comparison, and the new locale is used.
    EXPECT_EQ(collator.compare(s("abc"), s("ABC")), -1);
    EXPECT_EQ(collator.compare(s("file10"), s("file9")), -1);
    EXPECT_EQ(collator.compare(s("öl"), s("zebra")), 1);
}

TEST(ZCollator, copiesKeepLocaleAndOptionsAcrossADetach)
{
    ZCollator original{ZLocale(ZLocale::Swedish, ZLocale::Sweden)};
    original.setIgnorePunctuation(true);

    ZCollator copy = original;
    copy.setCaseSensitivity(Zo::CaseInsensitive);
    // The copy keeps what it was copied with and adds its own change.
    EXPECT_TRUE(copy.ignorePunctuation());
    EXPECT_EQ(copy.caseSensitivity(), Zo::CaseInsensitive);
    EXPECT_EQ(copy.locale(), ZLocale(ZLocale::Swedish, ZLocale::Sweden));
    EXPECT_EQ(copy.compare(s("Co-op"), s("coop")), 0);
    EXPECT_EQ(copy.compare(s("öl"), s("zebra")), 1);
    // The original is untouched.
    EXPECT_TRUE(original.ignorePunctuation());
    EXPECT_EQ(original.caseSensitivity(), Zo::CaseSensitive);
    EXPECT_EQ(original.compare(s("co-op"), s("coop")), 0);
    EXPECT_EQ(original.compare(s("Co-op"), s("coop")), 1);

    // Assignment shares; a change on the source does not reach the target.
    ZCollator assigned;
    assigned = original;
    original.setNumericMode(true);
    EXPECT_FALSE(assigned.numericMode());
    EXPECT_EQ(assigned.compare(s("file10"), s("file9")), -1);
    EXPECT_TRUE(assigned.ignorePunctuation());
    EXPECT_EQ(original.compare(s("file10"), s("file9")), 1);

    const ZCollator &self = assigned;
    assigned = self;
    EXPECT_TRUE(assigned.ignorePunctuation());

    ZCollator moved(std::move(assigned));
    EXPECT_TRUE(moved.ignorePunctuation());
    EXPECT_EQ(moved.compare(s("co-op"), s("coop")), 0);
    ZCollator target{ZLocale(ZLocale::German, ZLocale::Germany)};
    target = std::move(moved);
    EXPECT_EQ(target.compare(s("öl"), s("zebra")), 1);
    target.swap(original);
    EXPECT_TRUE(target.numericMode());
    EXPECT_FALSE(original.numericMode());
}

// Random strings over letters whose order depends on case, accents, the language,
// punctuation and digits: every pair's keys order as compare orders the strings.
TEST(ZCollator, sortKeysOrderAsCompare)
{
    const char *const alphabet[] = {"a", "A", "b", "ä", "Ä", "å", "o", "ö", "z", "-", " ", "1",
                                    "2", "9", "0", "é", "e", "ß", "s", "æ", "ø", "\xF0\x9F\x98\x80"};
    std::mt19937 random(132);
    std::vector<ZString> strings;
    for (int i = 0; i < 120; ++i) {
        std::string text;
        const int length = int(random() % 9);
        for (int j = 0; j < length; ++j)
            text += alphabet[random() % (sizeof alphabet / sizeof *alphabet)];
        strings.push_back(s(text.c_str()));
    }
    strings.push_back(ZString());
    strings.push_back(strings[5]);

    struct Setup
    {
        const char *name;
        ZLocale locale;
        std::function<void(ZCollator &)> set;
    };
    const Setup setups[] = {
        {"German", ZLocale(ZLocale::German, ZLocale::Germany), [](ZCollator &) {}},
        {"Swedish", ZLocale(ZLocale::Swedish, ZLocale::Sweden), [](ZCollator &) {}},
        {"C", ZLocale::c(), [](ZCollator &) {}},
        {"Danish, ignore case", ZLocale(ZLocale::Danish, ZLocale::Denmark),
         [](ZCollator &c) { c.setCaseSensitivity(Zo::CaseInsensitive); }},
        {"German, numeric, no punctuation", ZLocale(ZLocale::German, ZLocale::Germany),
         [](ZCollator &c) {
             c.setNumericMode(true);
             c.setIgnorePunctuation(true);
         }},
    };
    for (const Setup &setup : setups) {
        ZCollator collator(setup.locale);
        setup.set(collator);
        std::vector<ZCollatorSortKey> keys;
        for (const ZString &str : strings)
            keys.push_back(collator.sortKey(str));
        int mismatches = 0;
        for (size_t i = 0; i < strings.size(); ++i) {
            for (size_t j = 0; j < strings.size(); ++j) {
                const int expected = collator.compare(strings[i], strings[j]);
                ASSERT_NE(expected, -2);
                if (sign(keys[i].compare(keys[j])) != expected && ++mismatches < 5) {
                    ADD_FAILURE() << setup.name << ": \"" << strings[i].toStdString() << "\" vs \""
                                  << strings[j].toStdString() << "\": compare " << expected;
                }
            }
        }
        EXPECT_EQ(mismatches, 0) << setup.name;
        // Sorting by keys and sorting by the collator give the same order.
        std::vector<size_t> byKey(strings.size()), byCompare(strings.size());
        for (size_t i = 0; i < strings.size(); ++i)
            byKey[i] = byCompare[i] = i;
        std::stable_sort(byKey.begin(), byKey.end(),
                         [&](size_t a, size_t b) { return keys[a] < keys[b]; });
        std::stable_sort(byCompare.begin(), byCompare.end(),
                         [&](size_t a, size_t b) { return collator(strings[a], strings[b]); });
        EXPECT_EQ(byKey, byCompare) << setup.name;
    }
}

TEST(ZCollator, sortKeysOfLongStringsAndCopies)
{
    const ZCollator collator{ZLocale(ZLocale::German, ZLocale::Germany)};
    // Long enough that the key does not fit a small buffer.
    ZString a = s("Äpfel und Birnen ").repeated(200);
    ZString b = a + s("a");
    ZCollatorSortKey ka = collator.sortKey(a);
    ZCollatorSortKey kb = collator.sortKey(b);
    EXPECT_LT(ka.compare(kb), 0);
    EXPECT_GT(kb.compare(ka), 0);
    EXPECT_EQ(ka.compare(collator.sortKey(a)), 0);

    ZCollatorSortKey copy = ka;
    EXPECT_EQ(copy.compare(ka), 0);
    copy = kb;
    EXPECT_EQ(copy.compare(kb), 0);
    copy.swap(ka);
    EXPECT_EQ(ka.compare(kb), 0);
    EXPECT_LT(copy.compare(kb), 0);
}

// The comparison service failing: compare reports -2, a sort key is empty and says why.
TEST(ZCollator, serviceFailure)
{
    const ZCollator collator{ZLocale(ZLocale::German, ZLocale::Germany)};
    zp::setCollationFails(EIO);
    EXPECT_EQ(collator.compare(s("a"), s("b")), -2);
    ZoTest::WarningCapture warnings;
    const ZCollatorSortKey key = collator.sortKey(s("a"));
    ASSERT_EQ(warnings.seen.size(), 1u);
    EXPECT_EQ(warnings.last(),
              "there were problems when generating the ::sortKey by LCMapStringW with error: "
                      + std::to_string(EIO));
    const ZCollator brokenAtBirth{ZLocale(ZLocale::German, ZLocale::Germany)};
    zp::setCollationFails(0);

    EXPECT_EQ(key.compare(collator.sortKey(s(""))), -1);
    EXPECT_EQ(collator.compare(s("a"), s("b")), -1);
    // Opening failed, so this one keeps reporting the failure.
    EXPECT_EQ(brokenAtBirth.compare(s("a"), s("b")), -2);
}

TEST(ZCollator, stringRefsAndPointers)
{
    const ZCollator collator{ZLocale(ZLocale::Swedish, ZLocale::Sweden)};
    const ZString text = s("zebra öl");
    EXPECT_EQ(collator.compare(text.leftRef(5), text.midRef(6)), -1);
    EXPECT_EQ(collator.compare(text.midRef(6), text.leftRef(5)), 1);
    EXPECT_EQ(collator.compare(text.constData(), 1, text.constData(), 5), -1);
    EXPECT_EQ(collator.compare(text.constData(), 0, nullptr, 0), 0);
    // A negative length reads up to the first null character.
    EXPECT_EQ(collator.compare(text.constData(), -1, text.constData(), text.size()), 0);
}

// Copies of one collator compare from several threads at once.
TEST(ZCollator, copiesAcrossThreads)
{
    ZCollator shared{ZLocale(ZLocale::Swedish, ZLocale::Sweden)};
    shared.setCaseSensitivity(Zo::CaseInsensitive);
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&shared, &failures, t] {
            for (int i = 0; i < 200; ++i) {
                ZCollator copy = shared;
                if (copy.compare(ZString::fromUtf8("ÖL"), ZString::fromUtf8("öl")) != 0
                    || copy.compare(ZString::fromUtf8("öl"), ZString::fromUtf8("zebra")) != 1)
                    ++failures[size_t(t)];
            }
        });
    }
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

} // namespace
