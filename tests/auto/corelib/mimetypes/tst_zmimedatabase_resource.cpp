#include "corelib/io/zfile.h"
#include "corelib/mimetypes/zmimedatabase_resource_p.h"
#include "corelib/mimetypes/zmimeprovider_p.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

ZString builtInPath() { return ZString::fromLatin1(ZMIME_BUILTIN_DATABASE_PATH); }

TEST(MimeDatabaseResource, HoldsTheDefinitionsFileUncompressed)
{
    std::ifstream in(ZO_MIME_DEFINITIONS, std::ios::binary);
    std::ostringstream source;
    source << in.rdbuf();
    const std::string expected = source.str();
    ASSERT_GT(expected.size(), 1000000u);

    ZFile file(builtInPath());
    ASSERT_TRUE(file.exists());
    ASSERT_TRUE(file.open(ZIODevice::ReadOnly));
    const ZByteArray content = file.readAll();
    EXPECT_EQ(content.size(), int(expected.size()));
    EXPECT_TRUE(content.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_TRUE(std::string(content.constData(), size_t(content.size())) == expected);
}

TEST(MimeDatabaseResource, RegistersOnceAndUnregisters)
{
    EXPECT_EQ(initMimeDatabaseResource(), 1);
    EXPECT_EQ(initMimeDatabaseResource(), 1);
    EXPECT_TRUE(ZFile::exists(builtInPath()));
    EXPECT_EQ(cleanupMimeDatabaseResource(), 1);
    EXPECT_FALSE(ZFile::exists(builtInPath()));
    EXPECT_EQ(cleanupMimeDatabaseResource(), 1);
    EXPECT_EQ(initMimeDatabaseResource(), 1);
    EXPECT_TRUE(ZFile::exists(builtInPath()));
}

} // namespace
