#include "corelib/io/zabstractfileengine.h"
#include "corelib/io/zfile.h"
#include "corelib/io/zresourceengine_p.h"

#include "shared/messagecapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string readSource(const char *name)
{
    std::ifstream in(std::string(ZO_TEST_RES_SRC) + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string readAll(ZAbstractFileEngine &engine)
{
    std::string out;
    char buffer[7]; // small on purpose: many reads
    for (zint64 n; (n = engine.read(buffer, sizeof buffer)) > 0;)
        out.append(buffer, size_t(n));
    return out;
}

ZString zs(const char *s) { return ZString::fromLatin1(s); }

} // namespace

TEST(ZResourceFileEngine, OpensForReadingOnly)
{
    ZResourceFileEngine engine(zs(":/dir/b.txt"));
    EXPECT_FALSE(engine.open(ZIODevice::ReadWrite));
    EXPECT_FALSE(engine.open(ZIODevice::WriteOnly));
    ASSERT_TRUE(engine.open(ZIODevice::ReadOnly));
    EXPECT_EQ(engine.size(), 7);
    EXPECT_EQ(readAll(engine), "first b");
    EXPECT_TRUE(engine.atEnd());
    EXPECT_EQ(engine.write("x", 1), -1);
    EXPECT_FALSE(engine.remove());
    EXPECT_FALSE(engine.rename(zs("/tmp/x")));
    EXPECT_FALSE(engine.setSize(0));
    EXPECT_TRUE(engine.close());
    EXPECT_EQ(engine.pos(), 0);

    ZoTest::WarningCapture warnings;
    ZResourceFileEngine missing(zs(":/no/such/file"));
    EXPECT_FALSE(missing.open(ZIODevice::ReadOnly));
    EXPECT_TRUE(warnings.seen.empty());
    missing.setFileName(ZString());
    EXPECT_FALSE(missing.open(ZIODevice::ReadOnly));
    EXPECT_EQ(warnings.seen, std::vector<std::string>{"ZResourceFileEngine::open: Missing file name"});
}

TEST(ZResourceFileEngine, CompressedResourcesReadUnpackedAgainAfterReopening)
{
    const std::string original = readSource("packed.txt");
    ZResourceFileEngine engine(zs(":/packed.txt"));
    ASSERT_TRUE(engine.open(ZIODevice::ReadOnly));
    EXPECT_EQ(engine.size(), zint64(original.size()));
    EXPECT_EQ(readAll(engine), original);
    ASSERT_TRUE(engine.close());
    ASSERT_TRUE(engine.open(ZIODevice::ReadOnly));
    EXPECT_EQ(readAll(engine), original);

    // Seeking to the end is allowed and reads nothing; one byte further is refused.
    ASSERT_TRUE(engine.seek(3));
    ASSERT_TRUE(engine.seek(engine.size()));
    char c;
    EXPECT_EQ(engine.read(&c, 1), 0);
    EXPECT_FALSE(engine.seek(engine.size() + 1));
    EXPECT_EQ(engine.pos(), engine.size());
}

TEST(ZResourceFileEngine, MapsServedBytes)
{
    const std::string original = readSource("packed.txt");
    ZResourceFileEngine engine(zs(":/packed.txt"));
    ZAbstractFileEngine::MappingOption option;
    ZAbstractFileEngine::MappingReturn result;
    option.offset = 0;
    option.size = engine.size();
    ASSERT_TRUE(engine.extension(ZAbstractFileEngine::MappingExtension, &option, &result));
    ASSERT_NE(result.address, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(result.address), original.size()), original);

    struct Bad {
        zint64 offset, size;
    } bad[] = {{0, zint64(original.size()) + 1}, {-1, 1}, {0, 0}, {zint64(original.size()), 1}};
    for (const Bad &b : bad) {
        option.offset = b.offset;
        option.size = b.size;
        EXPECT_FALSE(engine.extension(ZAbstractFileEngine::MappingExtension, &option, &result));
        EXPECT_EQ(result.address, nullptr);
        EXPECT_EQ(engine.error(), ZFileDevice::UnspecifiedFailure);
    }
    EXPECT_TRUE(engine.extension(ZAbstractFileEngine::UnMapExtension));
    EXPECT_TRUE(engine.supportsExtension(ZAbstractFileEngine::MappingExtension));
    EXPECT_FALSE(engine.supportsExtension(ZAbstractFileEngine::LineReadExtension));

    // Uncompressed resources map into the collection itself.
    ZResourceFileEngine plain(zs(":/t.txt"));
    option.offset = 1;
    option.size = 2;
    ASSERT_TRUE(plain.extension(ZAbstractFileEngine::MappingExtension, &option, &result));
    ZResource resource(zs(":/t.txt"));
    EXPECT_EQ(result.address, resource.data() + 1);
}

TEST(ZResourceFileEngine, FileFlags)
{
    typedef ZAbstractFileEngine E;
    const E::FileFlags read = E::FileFlags(E::OwnerRead | E::UserRead | E::GroupRead | E::OtherRead);
    struct Case {
        const char *path;
        E::FileFlags expected;
    } cases[] = {
        {":/", read | E::IsDirectory | E::DoesExist | E::IsRoot},
        {":", read | E::IsDirectory | E::DoesExist | E::IsRoot},
        {":/dir", read | E::IsDirectory | E::DoesExist},
        {":/dir/b.txt", read | E::IsFile | E::DoesExist},
        {":/missing", E::FileFlags()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(uint(ZResourceFileEngine(zs(c.path)).fileFlags()), uint(c.expected));
    }
    EXPECT_EQ(uint(ZResourceFileEngine(zs(":/dir/b.txt")).fileFlags(E::TypeBits)), uint(E::IsFile));
}

TEST(ZResourceFileEngine, FileNameForms)
{
    typedef ZAbstractFileEngine E;
    struct Case {
        const char *path;
        E::FileName form;
        const char *expected;
    } cases[] = {
        {":/a/b/c.txt", E::NameOnly, "c.txt"},
        {":/a/b/c.txt", E::DirectoryPart, ":/a/b"},
        {":/a/b/c.txt", E::CanonicalDirectory, ":/a/b"},
        {":/a/b/c.txt", E::PlainName, ":/a/b/c.txt"},
        {":/c.txt", E::DirectoryPart, ":/"},
        {":", E::DirectoryPart, ":/"},
        {":", E::PlainName, ":/"},
        {":/dir/sub/deep.txt", E::CanonicalForm, ":/dir/sub/deep.txt"},
        {":/dir/sub/deep.txt", E::AbsoluteDirectory, ":/dir/sub"},
        {"c.txt", E::DirectoryPart, ":"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(int(c.form)));
        EXPECT_EQ(ZResourceFileEngine(zs(c.path)).fileName(c.form).toStdString(), c.expected);
    }
}

TEST(ZResourceFileEngine, IteratorListsChildren)
{
    ZResourceFileEngine engine(zs(":/dir"));
    std::unique_ptr<ZAbstractFileEngine::Iterator> it(engine.beginEntryList(ZDir::NoFilter, ZStringList()));
    ASSERT_TRUE(it);
    EXPECT_EQ(engine.endEntryList(), nullptr);
    EXPECT_EQ(engine.entryList(ZDir::NoFilter, ZStringList()).size(), 2);
}

TEST(ZResourceFileEngine, CreateChoosesTheResourceEngine)
{
    std::unique_ptr<ZAbstractFileEngine> engine(ZAbstractFileEngine::create(zs(":/t.txt")));
    EXPECT_NE(dynamic_cast<ZResourceFileEngine *>(engine.get()), nullptr);
    ZFile file(zs(":/packed.txt"));
    ASSERT_TRUE(file.open(ZIODevice::ReadOnly));
    const ZByteArray all = file.readAll();
    EXPECT_EQ(std::string(all.constData(), size_t(all.size())), readSource("packed.txt"));
}
