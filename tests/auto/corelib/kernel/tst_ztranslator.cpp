#include "corelib/io/zresource.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zcoreevent.h"
#include "corelib/kernel/ztranslator.h"
#include "corelib/kernel/ztranslator_p.h"

#include "shared/coreapplicationfixture.h"
#include "zmtwriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

using ZmtWriter::Bytes;
using ZmtWriter::Catalogue;
using ZmtWriter::Message;

namespace {

std::string str(const ZString &s) { return s.isNull() ? std::string("<null>") : s.toStdString(); }
ZString zs(const std::string &s) { return ZString::fromStdString(s); }

Message msg(const std::string &context, const std::string &source, std::vector<std::u16string> translations,
            const std::string &comment = std::string())
{
    Message m;
    m.context = context;
    m.source = source;
    m.comment = comment;
    m.translations = std::move(translations);
    return m;
}

class TempDir
{
public:
    TempDir()
    {
        char tmpl[] = "/tmp/ztrXXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir()
    {
        for (const std::string &f : files)
            unlink(f.c_str());
        rmdir(path.c_str());
    }
    void write(const std::string &name, const Bytes &bytes)
    {
        const std::string file = path + "/" + name;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
        if (std::find(files.begin(), files.end(), file) == files.end())
            files.push_back(file);
    }
    void remove(const std::string &name)
    {
        unlink((path + "/" + name).c_str());
    }
    ZString dir() const { return zs(path); }
    std::string path;
    std::vector<std::string> files;
};

// A catalogue whose only message translates source to the file's own name, so that a test
// sees which candidate was loaded.
Bytes tagged(const std::string &tag)
{
    Catalogue c;
    c.messages.push_back(msg("ctx", "which", {std::u16string(tag.begin(), tag.end())}));
    return c.build();
}

std::string loaded(const ZTranslator &t) { return str(t.translate("ctx", "which")); }

} // namespace

TEST(ZTranslator, LooksUpMessagesByContextSourceAndDisambiguation)
{
    Catalogue c;
    c.messages.push_back(msg("ctx", "Open", {u"Öffnen"}));
    c.messages.push_back(msg("ctx", "Open", {u"Öffnen (Datei)"}, "file"));
    c.messages.push_back(msg("other", "Open", {u"Aufmachen"}));
    c.messages.push_back(msg("ctx", "Empty", {u""}));
    Message nul = msg("ctx", "Nul", {u"Mit Null"}, "note");
    nul.withNul = true;
    c.messages.push_back(nul);
    Message anyComment = msg("ctx", "Any", {u"Jeder"}, std::string(1, '\0'));
    c.messages.push_back(anyComment);
    Message noContext = msg("", "Free", {u"Frei"});
    noContext.storeContext = false;
    c.messages.push_back(noContext);
    const Bytes bytes = c.build();

    ZTranslator t;
    ASSERT_TRUE(t.load(bytes.data(), int(bytes.size())));
    EXPECT_FALSE(t.isEmpty());
    struct Case {
        const char *context, *source, *comment;
        const char *expected;
    } cases[] = {
        {"ctx", "Open", nullptr, "Öffnen"},
        {"ctx", "Open", "", "Öffnen"},
        {"ctx", "Open", "file", "Öffnen (Datei)"},
        // A disambiguation no record carries falls back to the record without one.
        {"ctx", "Open", "unknown", "Öffnen"},
        {"other", "Open", nullptr, "Aufmachen"},
        {"nowhere", "Open", nullptr, "<null>"},
        {"ctx", "Close", nullptr, "<null>"},
        {"ctx", "Empty", nullptr, ""},
        {"ctx", "Nul", "note", "Mit Null"},
        {"ctx", "Any", "whatever", "Jeder"},
        {"anything", "Free", nullptr, "Frei"},
        {nullptr, "Free", nullptr, "Frei"},
        {"ctx", nullptr, nullptr, "<null>"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.context ? k.context : "(null)") + "/" + (k.source ? k.source : "(null)") + "/"
                     + (k.comment ? k.comment : "(null)"));
        EXPECT_EQ(str(t.translate(k.context, k.source, k.comment)), k.expected);
    }
    EXPECT_TRUE(t.translate("ctx", "Empty").isEmpty());
    EXPECT_FALSE(t.translate("ctx", "Empty").isNull());
}

TEST(ZTranslator, PluralFormsFollowTheRules)
{
    Catalogue c;
    c.hasRules = true;
    c.rules = {0x01, 0x01}; // form 0 when n == 1
    c.messages.push_back(msg("ctx", "%n file(s)", {u"%n Datei", u"%n Dateien"}));
    // Two records of one hash: the first has too few forms for form 1.
    c.messages.push_back(msg("ctx", "%n item(s)", {u"ein Element"}));
    c.messages.push_back(msg("ctx", "%n item(s)", {u"%n Element", u"%n Elemente"}));
    const Bytes bytes = c.build();
    ZTranslator t;
    ASSERT_TRUE(t.load(bytes.data(), int(bytes.size())));
    struct Case {
        const char *source;
        int n;
        const char *expected;
    } cases[] = {
        {"%n file(s)", 1, "%n Datei"},   {"%n file(s)", 0, "%n Dateien"}, {"%n file(s)", 2, "%n Dateien"},
        {"%n file(s)", -1, "%n Datei"},  {"%n item(s)", 1, "ein Element"}, {"%n item(s)", 5, "%n Elemente"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.source) + " " + std::to_string(k.n));
        EXPECT_EQ(str(t.translate("ctx", k.source, nullptr, k.n)), k.expected);
    }
}

TEST(ZTranslator, PluralRuleEvaluation)
{
    using ZTranslatorSupport::pluralForm;
    using ZTranslatorSupport::validRules;
    struct Case {
        Bytes rules;
        std::vector<std::pair<int, int>> countsAndForms;
    } cases[] = {
        {{}, {{0, 0}, {1, 0}, {7, 0}}},
        {{0x01, 0x01}, {{1, 0}, {0, 1}, {2, 1}}},
        // n%10 == 1 and n%100 != 11; or n%10 between 2 and 4 (two rules, then the rest)
        {{0x11, 1, 0xfd, 0x29, 11, 0xff, 0x14, 2, 4, 0xfd, 0x2c, 12, 14},
         {{1, 0}, {21, 0}, {11, 2}, {2, 1}, {24, 1}, {12, 2}, {5, 2}, {0, 2}}},
        // or-groups: n == 0 or n == 2; then n <= 10; the rest
        {{0x01, 0, 0xfe, 0x01, 2, 0xff, 0x03, 10}, {{0, 0}, {2, 0}, {1, 1}, {10, 1}, {11, 2}}},
        // less than, negated equal
        {{0x02, 5, 0xff, 0x09, 7}, {{4, 0}, {5, 1}, {7, 2}}},
        // divide by 1000 while 1000 or more: 5000000 -> 5
        {{0x41, 5}, {{5, 0}, {5000, 0}, {5000000, 0}, {6000, 1}}},
    };
    for (const Case &k : cases) {
        ASSERT_TRUE(validRules(k.rules.data(), uint32_t(k.rules.size())));
        for (const auto &cf : k.countsAndForms) {
            SCOPED_TRACE(std::to_string(cf.first));
            EXPECT_EQ(pluralForm(k.rules.data(), uint32_t(k.rules.size()), cf.first), cf.second);
        }
    }
    const Bytes invalid[] = {
        {0x00, 1}, {0x05, 1}, {0x81, 1}, {0x01}, {0x04, 1}, {0x01, 1, 0xfd}, {0x01, 1, 0x02, 0x01, 1}, {0x01, 1, 0xff},
    };
    for (const Bytes &rules : invalid)
        EXPECT_FALSE(validRules(rules.data(), uint32_t(rules.size())));
}

TEST(ZTranslator, InvalidRulesRefuseTheCatalogue)
{
    Catalogue c;
    c.hasRules = true;
    c.rules = {0x07, 1};
    c.messages.push_back(msg("ctx", "a", {u"b"}));
    const Bytes bytes = c.build();
    ZTranslator t;
    EXPECT_FALSE(t.load(bytes.data(), int(bytes.size())));
    EXPECT_TRUE(t.isEmpty());
    EXPECT_TRUE(t.translate("ctx", "a").isNull());
}

TEST(ZTranslator, ContextTableAnswersUnknownContextsWithoutDependencies)
{
    TempDir dir;
    Catalogue dep;
    dep.messages.push_back(msg("elsewhere", "Open", {u"from the dependency"}));
    dep.messages.push_back(msg("ctx", "Only there", {u"dependency"}));
    dir.write("dep.zmt", dep.build());

    Catalogue c;
    c.contextTableSize = 7;
    c.messages.push_back(msg("ctx", "Open", {u"Öffnen"}));
    c.messages.push_back(msg("more", "Save", {u"Sichern"}));
    c.dependencies.push_back(u"dep");
    const Bytes bytes = c.build();
    ZTranslator t;
    ASSERT_TRUE(t.load(bytes.data(), int(bytes.size()), dir.dir()));
    EXPECT_EQ(str(t.translate("ctx", "Open")), "Öffnen");
    EXPECT_EQ(str(t.translate("more", "Save")), "Sichern");
    // Context not in the table: null at once, the dependency is not asked.
    EXPECT_EQ(str(t.translate("elsewhere", "Open")), "<null>");
    // Context known, message missing: the dependency answers.
    EXPECT_EQ(str(t.translate("ctx", "Only there")), "dependency");
}

TEST(ZTranslator, DependenciesLoadAsSubTranslators)
{
    TempDir dir;
    Catalogue dep;
    dep.messages.push_back(msg("ctx", "Open", {u"Öffnen"}));
    dir.write("base_de.zmt", dep.build());

    Catalogue onlyDeps;
    onlyDeps.dependencies.push_back(u"base_de");
    const Bytes bytes = onlyDeps.build();
    ZTranslator t;
    ASSERT_TRUE(t.load(bytes.data(), int(bytes.size()), dir.dir()));
    EXPECT_FALSE(t.isEmpty());
    EXPECT_EQ(str(t.translate("ctx", "Open")), "Öffnen");

    Catalogue broken;
    broken.dependencies = {u"base_de", u"missing"};
    const Bytes brokenBytes = broken.build();
    EXPECT_FALSE(t.load(brokenBytes.data(), int(brokenBytes.size()), dir.dir()));
    EXPECT_TRUE(t.isEmpty());
    EXPECT_TRUE(t.translate("ctx", "Open").isNull());
}

TEST(ZTranslator, MagicOnlyIsRefusedByBothRoutes)
{
    const Bytes magicOnly(ZmtWriter::magic, ZmtWriter::magic + 16);
    ZTranslator t;
    EXPECT_FALSE(t.load(magicOnly.data(), 16));
    EXPECT_FALSE(t.load(magicOnly.data(), 15));
    EXPECT_FALSE(t.load(nullptr, 100));
    TempDir dir;
    dir.write("magic.zmt", magicOnly);
    EXPECT_FALSE(t.load(zs("magic"), dir.dir()));
    Bytes wrong = tagged("x");
    wrong[3] ^= 1;
    dir.write("wrong.zmt", wrong);
    EXPECT_FALSE(t.load(zs("wrong"), dir.dir()));
    EXPECT_TRUE(t.isEmpty());
}

TEST(ZTranslator, LoadByNameCutsAtDelimiters)
{
    TempDir dir;
    struct Step {
        const char *presentFile; // written before the load
        const char *expected;    // the tag of the loaded catalogue
    };
    // The candidates in order: app_de_DE.zmt, app_de_DE, app_de.zmt, app_de, app.zmt, app.
    const char *order[] = {"app_de_DE.zmt", "app_de_DE", "app_de.zmt", "app_de", "app.zmt", "app"};
    for (const char *f : order)
        dir.write(f, tagged(f));
    ZTranslator t;
    for (const char *f : order) {
        SCOPED_TRACE(f);
        ASSERT_TRUE(t.load(zs("app_de_DE"), dir.dir()));
        EXPECT_EQ(loaded(t), f);
        dir.remove(f);
    }
    EXPECT_FALSE(t.load(zs("app_de_DE"), dir.dir()));
    EXPECT_TRUE(t.isEmpty());

    // Directory with a trailing slash, absolute names, custom delimiters and suffixes.
    dir.write("app-x.qm", tagged("app-x.qm"));
    dir.write("app", tagged("app"));
    ASSERT_TRUE(t.load(zs("app-x-y"), dir.dir() + ZLatin1Char('/'), zs("-"), zs(".qm")));
    EXPECT_EQ(loaded(t), "app-x.qm");
    ASSERT_TRUE(t.load(zs("app-x-y"), dir.dir(), zs("-"), ZString(ZLatin1String(""))));
    EXPECT_EQ(loaded(t), "app");
    ASSERT_TRUE(t.load(dir.dir() + ZLatin1String("/app_fr"), zs("/nonexistent")));
    EXPECT_EQ(loaded(t), "app");
    // A delimiter at index 0 ends the search.
    EXPECT_FALSE(t.load(zs("_fr"), dir.dir()));
}

TEST(ZTranslator, LoadByLanguagesTriesFullThenShortNames)
{
    TempDir dir;
    const ZStringList languages{zs("de-CH"), zs("de")};
    const char *order[] = {"app_de_CH.zmt", "app_de_CH", "app_de.zmt", "app_de", "app_", "app"};
    for (const char *f : order)
        dir.write(f, tagged(f));
    ZTranslator t;
    for (const char *f : order) {
        SCOPED_TRACE(f);
        ASSERT_TRUE(t.load(languages, zs("app"), zs("_"), dir.dir()));
        EXPECT_EQ(loaded(t), f);
        dir.remove(f);
    }
    EXPECT_FALSE(t.load(languages, zs("app"), zs("_"), dir.dir()));
    // Only with a suffix given: filename + suffix.
    dir.write("app.ts", tagged("app.ts"));
    EXPECT_FALSE(t.load(languages, zs("app"), zs("_"), dir.dir()));
    ASSERT_TRUE(t.load(languages, zs("app"), zs("_"), dir.dir(), zs(".ts")));
    EXPECT_EQ(loaded(t), "app.ts");
}

TEST(ZTranslator, ResourceCataloguesAreUsedInPlace)
{
    const Bytes catalogue = tagged("resource");
    // A collection holding the one file tr.zmt.
    Bytes zres{'z', 'r', 'e', 's', 0, 0, 0, 1, 0, 0, 0, 20, 0, 0, 0, 48};
    ZmtWriter::put32(zres, 48 + 4 + uint32_t(catalogue.size()));
    const Bytes tree{0, 0, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
    zres.insert(zres.end(), tree.begin(), tree.end());
    ZmtWriter::put32(zres, uint32_t(catalogue.size()));
    zres.insert(zres.end(), catalogue.begin(), catalogue.end());
    const std::u16string name = u"tr.zmt";
    uint32_t h = 0;
    for (char16_t u : name) {
        h = (h << 4) + u;
        h ^= (h & 0xf0000000u) >> 23;
        h &= 0x0fffffffu;
    }
    ZmtWriter::put16(zres, uint32_t(name.size()));
    ZmtWriter::put32(zres, h);
    ZmtWriter::putUtf16(zres, name);
    ASSERT_TRUE(ZResource::registerResource(zres.data(), zs("/tr")));
    {
        ZTranslator t;
        ASSERT_TRUE(t.load(zs("tr"), zs(":/tr")));
        EXPECT_EQ(loaded(t), "resource");
        // The translator holds the resource, so the collection outlives unregistering.
        EXPECT_FALSE(ZResource::unregisterResource(zres.data(), zs("/tr")));
        EXPECT_EQ(loaded(t), "resource");
    }
    EXPECT_FALSE(ZResource(zs(":/tr/tr.zmt")).isValid());
}

TEST(ZTranslator, SupportRoutines)
{
    using ZTranslatorSupport::joinTexts;
    EXPECT_EQ(joinTexts(ZString(), ZString(), ZString(), ZString(), ZString()).size(), 0);
    EXPECT_EQ(str(joinTexts(zs("dir/"), zs("app"), zs("_"), zs("de"), zs(".zmt"))), "dir/app_de.zmt");
    EXPECT_EQ(str(joinTexts(zs("a"), ZString(), zs(""), zs("b"))), "ab");
    EXPECT_EQ(ZTranslatorSupport::elfHash("", ""), 1u);
    EXPECT_EQ(ZTranslatorSupport::elfHash("Open", "file"), ZmtWriter::elfHash("Openfile"));

    struct Counted : ZTranslator {
        explicit Counted(int *c) : count(c) {}
        ~Counted() override { ++*count; }
        int *count;
    };
    int deleted = 0;
    ZList<ZTranslator *> list;
    list << new Counted(&deleted) << nullptr << new Counted(&deleted);
    ZTranslatorSupport::deleteAll(list);
    EXPECT_EQ(deleted, 2);
    EXPECT_TRUE(list.isEmpty());
}

// Damaged catalogues: every read stays inside its section (the sanitizers watch), and the
// damage makes the message or context count as absent.
TEST(ZTranslator, DamagedCataloguesStayInBounds)
{
    Catalogue base;
    base.contextTableSize = 3;
    base.messages.push_back(msg("ctx", "Open", {u"Öffnen"}));
    const Bytes good = base.build();
    // The context section comes first: its content starts at 21 (size, 3 slots, pool).
    const size_t contextContent = 21;
    auto find = [&](const Bytes &b, int tag) {
        size_t pos = 16;
        while (pos + 5 <= b.size()) {
            const uint32_t len = uint32_t(b[pos + 1]) << 24 | uint32_t(b[pos + 2]) << 16 | uint32_t(b[pos + 3]) << 8 | b[pos + 4];
            if (b[pos] == tag)
                return pos + 5;
            pos += 5 + len;
        }
        return size_t(0);
    };
    const size_t hashes = find(good, 0x42);
    const size_t messages = find(good, 0x69);
    ASSERT_NE(hashes, 0u);
    ASSERT_NE(messages, 0u);

    struct Case {
        const char *what;
        std::function<void(Bytes &)> damage;
        bool loads;
    } cases[] = {
        {"intact", [](Bytes &) {}, true},
        {"context table size 0", [&](Bytes &b) { b[contextContent] = 0; b[contextContent + 1] = 0; }, true},
        {"context table larger than its section", [&](Bytes &b) { b[contextContent] = 0x7f; }, true},
        {"context chain start past the end", [&](Bytes &b) { for (int i = 0; i < 3; ++i) b[contextContent + 2 + 2 * i + 1] = 0x7f; }, true},
        {"hash offset past the message area", [&](Bytes &b) { b[hashes + 4] = 0x7f; }, true},
        {"field length past the message area", [&](Bytes &b) { b[messages + 1] = 0x7f; }, true},
        {"translation of odd length", [&](Bytes &b) { b[b.size() - 1 - 2 * 6 - 1] |= 1; }, true},
        {"section longer than the data", [&](Bytes &b) { b[hashes - 4] = 0x7f; }, false},
        {"truncated message area", [&](Bytes &b) { b.resize(b.size() - 3); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes = good;
        c.damage(bytes);
        ZTranslator t;
        EXPECT_EQ(t.load(bytes.data(), int(bytes.size())), c.loads);
        const ZString result = t.translate("ctx", "Open");
        if (std::string(c.what) == "intact")
            EXPECT_EQ(str(result), "Öffnen");
        else
            EXPECT_TRUE(result.isNull());
        t.translate("other", "Open", "x", 3);
    }
}

class ZTranslatorApplication : public CoreApplicationFixture
{
};

namespace {
class LanguageChangeCounter : public ZObject
{
public:
    int count = 0;
    bool eventFilter(ZObject *, ZEvent *e) override
    {
        if (e->type() == ZEvent::LanguageChange)
            ++count;
        return false;
    }
};
} // namespace

TEST_F(ZTranslatorApplication, LoadingIntoAnInstalledTranslatorPostsOneLanguageChange)
{
    LanguageChangeCounter counter;
    app->installEventFilter(&counter);
    const Bytes first = tagged("first");
    const Bytes second = tagged("second");
    ZTranslator *t = new ZTranslator;
    ASSERT_TRUE(t->load(first.data(), int(first.size())));
    ASSERT_TRUE(ZCoreApplication::installTranslator(t));
    EXPECT_EQ(counter.count, 1); // sent at installation
    ZCoreApplication::sendPostedEvents();
    EXPECT_EQ(counter.count, 1);

    ASSERT_TRUE(t->load(second.data(), int(second.size())));
    EXPECT_EQ(str(ZCoreApplication::translate("ctx", "which")), "second");
    ZCoreApplication::sendPostedEvents();
    EXPECT_EQ(counter.count, 2);

    // A failed load posts one as well.
    EXPECT_FALSE(t->load(nullptr, 0));
    ZCoreApplication::sendPostedEvents();
    EXPECT_EQ(counter.count, 3);

    // Deleting leaves the application (one event sent) and posts nothing.
    delete t;
    EXPECT_EQ(counter.count, 4);
    ZCoreApplication::sendPostedEvents();
    EXPECT_EQ(counter.count, 4);
    app->removeEventFilter(&counter);
}
