// File names against GLib's g_content_type_guess over Debian's shared-mime-info, which
// is the release the built-in database is taken from.

#include "auto/corelib/mimetypes/tst_zmimedatabase_helpers.h"

#include "corelib/mimetypes/zmimedatabase.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <set>

using namespace ZoTest;

namespace {

struct GlibGuess
{
    std::string type;
    bool uncertain = true;
};

GlibGuess glibGuess(const std::string &fileName)
{
    gboolean uncertain = TRUE;
    gchar *type = g_content_type_guess(fileName.c_str(), nullptr, 0, &uncertain);
    GlibGuess result;
    if (type) {
        result.type = type;
        g_free(type);
    }
    result.uncertain = uncertain;
    return result;
}

class MimeDatabaseVsGlib : public MimeDataDirTest
{
protected:
    static void SetUpTestSuite()
    {
        // GLib reads the data folders once; let it see the system's before they are pinned.
        glibGuess("warm-up.png");
    }
    void SetUp() override
    {
        MimeDataDirTest::SetUp();
        useXmlProvider(true);
    }
    void TearDown() override
    {
        useXmlProvider(false);
        MimeDataDirTest::TearDown();
    }
};

TEST_F(MimeDatabaseVsGlib, PlainSuffixGlobsAgreeWhereGlibIsCertain)
{
    if (!glibGuess("x.png").type.size() || glibGuess("x.png").type != "image/png")
        GTEST_SKIP() << "GLib has no shared-mime-info database here";

    // No difference by design: both read the same release of the definitions.
    const ZMimeDatabase db;
    int compared = 0;
    std::set<std::string> seen;
    for (const ZMimeType &type : db.allMimeTypes()) {
        for (const ZString &pattern : type.globPatterns()) {
            if (!pattern.startsWith(ZLatin1String("*.")) || pattern.indexOf(ZLatin1Char('*'), 1) >= 0
                || pattern.indexOf(ZLatin1Char('?')) >= 0 || pattern.indexOf(ZLatin1Char('[')) >= 0)
                continue;
            const std::string fileName = "file" + pattern.mid(1).toStdString();
            if (!seen.insert(fileName).second)
                continue;
            const ZList<ZMimeType> ours = db.mimeTypesForFileName(ZString::fromStdString(fileName));
            const GlibGuess glib = glibGuess(fileName);
            if (glib.uncertain || ours.size() != 1)
                continue;
            ++compared;
            EXPECT_EQ(ours.first().name().toStdString(), glib.type) << fileName;
        }
    }
    EXPECT_GT(compared, 500);
}

TEST_F(MimeDatabaseVsGlib, ConflictsAreUncertainInBoth)
{
    if (glibGuess("x.png").type != "image/png")
        GTEST_SKIP() << "GLib has no shared-mime-info database here";
    const ZMimeDatabase db;
    // Names that several types claim with equal weight: GLib is unsure, we list several.
    for (const char *name : {"file.ts", "file.m", "file.doc"}) {
        const GlibGuess glib = glibGuess(name);
        const ZList<ZMimeType> ours = db.mimeTypesForFileName(ZString::fromLatin1(name));
        EXPECT_EQ(glib.uncertain != 0, ours.size() > 1) << name << " glib " << glib.type;
    }
}

} // namespace
