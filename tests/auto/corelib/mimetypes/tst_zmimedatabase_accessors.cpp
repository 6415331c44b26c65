#include "auto/corelib/mimetypes/tst_zmimedatabase_helpers.h"

#include "corelib/mimetypes/zmimedatabase.h"
#include "corelib/mimetypes/zmimetype_p.h"
#include "corelib/thread/zthread.h"

#include "shared/childprocess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

extern char **environ;

using namespace ZoTest;

namespace {

ZString L1(const char *s) { return ZString::fromLatin1(s); }

std::string joined(const ZStringList &list) { return list.join(ZLatin1Char(',')).toStdString(); }

const char commentsXml[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/x-zotest-comments">
    <comment>English text</comment>
    <comment xml:lang="de">Deutscher Text</comment>
    <comment xml:lang="pt">Texto</comment>
    <glob pattern="*.zcom"/>
    <glob pattern="*.ZCOM"/>
  </mime-type>
  <mime-type type="application/x-zotest-nocomment">
    <glob pattern="*.tar.zq"/>
    <glob pattern="*.tzq"/>
    <glob pattern="README.zq"/>
    <glob pattern="*."/>
    <glob pattern="*.*"/>
    <glob pattern="*.JP*G"/>
    <glob pattern="*.JP?"/>
    <glob pattern="*.[Bb][Mm][Pp]"/>
  </mime-type>
  <mime-type type="application/x-zotest-tree">
    <sub-class-of type="application/x-zotest-pa"/>
    <sub-class-of type="application/x-zotest-pb"/>
  </mime-type>
  <mime-type type="application/x-zotest-pa"><sub-class-of type="application/x-zotest-px"/></mime-type>
  <mime-type type="application/x-zotest-px"><sub-class-of type="application/x-zotest-pz"/></mime-type>
  <mime-type type="application/x-zotest-pb">
    <sub-class-of type="application/x-zotest-py"/>
    <sub-class-of type="application/x-zotest-px"/>
  </mime-type>
</mime-info>
)";

class MimeTypeAccessors : public MimeDatabaseTest
{
protected:
    void SetUp() override
    {
        MimeDatabaseTest::SetUp();
        addPackage("comments.xml", commentsXml);
    }
    ZMimeType type(const char *name) const { return ZMimeDatabase().mimeTypeForName(L1(name)); }
};

TEST_F(MimeTypeAccessors, IconNamesComeFromTheDefinitionsOrTheName)
{
    const ZMimeType a = type("application/x-zotest-a");
    EXPECT_EQ(a.iconName().toStdString(), "zotest-a-icon");
    EXPECT_EQ(a.genericIconName().toStdString(), "zotest-generic");

    const ZMimeType plain = type("application/x-zotest-comments");
    EXPECT_EQ(plain.genericIconName().toStdString(), "application-x-generic");
    EXPECT_EQ(plain.iconName().toStdString(), "application-x-zotest-comments");
    // The derived name is kept in the shared record.
    const ZMimeType copy = plain;
    EXPECT_EQ(ZMimeTypePrivate(copy).iconName.toStdString(), "application-x-zotest-comments");

    const ZMimeType invalid;
    EXPECT_EQ(invalid.iconName().toStdString(), "");
    EXPECT_EQ(invalid.genericIconName().toStdString(), "-x-generic");
    EXPECT_EQ(invalid.comment().toStdString(), "");
    EXPECT_EQ(invalid.filterString().toStdString(), "");
    EXPECT_FALSE(invalid.isDefault());
}

TEST_F(MimeTypeAccessors, SuffixesComeFromPlainSuffixPatternsOnly)
{
    const ZMimeType t = type("application/x-zotest-nocomment");
    EXPECT_EQ(joined(t.suffixes()), "tar.zq,tzq,[Bb][Mm][Pp]");
    EXPECT_EQ(t.preferredSuffix().toStdString(), "tar.zq");
    EXPECT_EQ(t.filterString().toStdString(),
              "application/x-zotest-nocomment (*.tar.zq *.tzq README.zq *. *.* *.JP*G *.JP? *.[Bb][Mm][Pp])");

    const ZMimeType none = type("application/x-zotest-cycle1");
    EXPECT_TRUE(none.suffixes().isEmpty());
    EXPECT_EQ(none.preferredSuffix().toStdString(), "");
    EXPECT_EQ(none.filterString().toStdString(), "");
}

TEST_F(MimeTypeAccessors, AncestryListsEachNameOnceInWalkOrder)
{
    const ZMimeType t = type("application/x-zotest-tree");
    EXPECT_EQ(joined(t.parentMimeTypes()), "application/x-zotest-pa,application/x-zotest-pb");
    EXPECT_EQ(joined(t.allAncestors()),
              "application/x-zotest-pa,application/x-zotest-pb,application/x-zotest-px,"
              "application/x-zotest-pz,application/octet-stream,application/x-zotest-py");
    EXPECT_TRUE(t.inherits(L1("application/x-zotest-pz")));
    EXPECT_TRUE(t.inherits(L1("application/octet-stream")));
    EXPECT_FALSE(t.inherits(L1("text/plain")));
    EXPECT_TRUE(type("application/x-zotest-b").inherits(L1("application/x-zotest-base")));
    // Through an alias of the parent, and a type's own name even when unknown.
    EXPECT_TRUE(type("image/svg+xml").inherits(L1("application/xml")));
    EXPECT_TRUE(type("text/html").inherits(L1("text/plain")));
    ZMimeTypePrivate unknown;
    unknown.name = L1("application/x-not-known");
    EXPECT_TRUE(ZMimeType(unknown).inherits(L1("application/x-not-known")));
    EXPECT_EQ(joined(type("application/x-zotest-b").aliases()), "application/x-zotest-b-alias");
}

TEST_F(MimeTypeAccessors, DefaultTypeAndGlobs)
{
    EXPECT_TRUE(type("application/octet-stream").isDefault());
    EXPECT_FALSE(type("image/png").isDefault());
    EXPECT_EQ(joined(type("application/x-zotest-comments").globPatterns()), "*.zcom,*.ZCOM");
}

// Run in a child with a chosen LC_ALL; prints the comments.
TEST_F(MimeTypeAccessors, DISABLED_PrintComments)
{
    std::printf("[%s][%s][%s]", type("application/x-zotest-comments").comment().toUtf8().constData(),
                type("application/x-zotest-nocomment").comment().toUtf8().constData(),
                type("application/x-zotest-comments").filterString().toUtf8().constData());
}

TEST(MimeTypeComments, FollowTheSystemLocaleWithLanguageFallback)
{
    struct Case { const char *locale; const char *expected; };
    const Case cases[] = {
        {"de_CH.UTF-8", "[Deutscher Text][application/x-zotest-nocomment][Deutscher Text (*.zcom *.ZCOM)]"},
        {"C", "[English text][application/x-zotest-nocomment][English text (*.zcom *.ZCOM)]"},
        {"pt_BR.UTF-8", "[Texto][application/x-zotest-nocomment][Texto (*.zcom *.ZCOM)]"},
        {"en_US.UTF-8", "[English text][application/x-zotest-nocomment][English text (*.zcom *.ZCOM)]"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> envText;
        for (char **e = environ; *e; ++e) {
            if (std::strncmp(*e, "LC_", 3) != 0 && std::strncmp(*e, "LANG", 4) != 0)
                envText.push_back(*e);
        }
        envText.push_back(std::string("LC_ALL=") + c.locale);
        std::vector<char *> env;
        for (std::string &s : envText)
            env.push_back(&s[0]);
        env.push_back(nullptr);
        int status = 0;
        const std::string out = runChild({"/proc/self/exe",
                                          "--gtest_filter=MimeTypeAccessors.DISABLED_PrintComments",
                                          "--gtest_also_run_disabled_tests"},
                                         env.data(), &status);
        EXPECT_EQ(status, 0) << c.locale;
        EXPECT_NE(out.find(c.expected), std::string::npos) << c.locale << ": " << out;
    }
}

// Readers on several threads while the definitions are reloaded on another.
TEST_F(MimeTypeAccessors, ReadersRunWhileAnotherThreadReloads)
{
    zmime_secondsBetweenChecks = 0;
    std::atomic<bool> stop(false);
    std::atomic<int> wrong(0);
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i) {
        readers.emplace_back([&] {
            const ZMimeDatabase db;
            while (!stop.load()) {
                const ZMimeType t = db.mimeTypeForFile(L1("x.zta"), ZMimeDatabase::MatchNameOnly);
                if (t.name() != L1("application/x-zotest-a"))
                    ++wrong;
                t.comment();
                t.allAncestors();
                t.suffixes();
                if (!db.mimeTypeForName(L1("image/png")).inherits(L1("application/octet-stream")))
                    ++wrong;
            }
        });
    }
    // Each new package file changes the file list, so the next look-up reloads all.
    for (int i = 0; i < 6; ++i) {
        addPackage("extra" + std::to_string(i) + ".xml", commentsXml);
        ZMimeDatabase().mimeTypeForName(L1("image/png"));
    }
    stop = true;
    for (std::thread &t : readers)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
