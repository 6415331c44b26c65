#include "corelib/io/zbuffer.h"
#include "corelib/io/zfile.h"
#include "gui/image/zimagereader.h"
#include "gui/image/zimagewriter.h"
#include "plugin/imageiofixture.h"

#include <gtest/gtest.h>

using namespace ImageIoTest;

namespace {

TEST(ZImageWriter, ErrorsAndNoFileLeftBehind)
{
    ZImageWriter fresh;
    EXPECT_EQ(fresh.error(), ZImageWriter::UnknownError);
    EXPECT_EQ(str(fresh.errorString()), "Unknown error");
    EXPECT_FALSE(fresh.write(sampleImage()));
    EXPECT_EQ(fresh.error(), ZImageWriter::DeviceError);
    EXPECT_EQ(str(fresh.errorString()), "Device is not set");

    ZBuffer readOnly;
    readOnly.open(ZIODevice::ReadOnly);
    ZImageWriter notWritable(&readOnly, "tst");
    EXPECT_FALSE(notWritable.canWrite());
    EXPECT_EQ(notWritable.error(), ZImageWriter::DeviceError);
    EXPECT_EQ(str(notWritable.errorString()), "Device not writable");

    ZTemporaryDir dir;
    const ZString name = dir.path() + zs("/out.tst");
    ZImageWriter unknown(name, "nosuchformat");
    EXPECT_FALSE(unknown.write(sampleImage()));
    EXPECT_EQ(unknown.error(), ZImageWriter::UnsupportedFormatError);
    EXPECT_EQ(str(unknown.errorString()), "Unsupported image format");
    EXPECT_FALSE(ZFile::exists(name));

    // A file that existed before a failed write stays.
    ASSERT_TRUE(writeFile(name, ZByteArray("keep")));
    ZImageWriter existing(name, "nosuchformat");
    EXPECT_FALSE(existing.write(sampleImage()));
    EXPECT_TRUE(ZFile::exists(name));
}

TEST(ZImageWriter, SetTextBuildsDescription)
{
    ZImageWriter writer;
    writer.setText(zs("  Title "), zs(" two   words\t"));
    writer.setText(zs("Author"), zs("me"));
    EXPECT_EQ(str(writer.description()), "Title: two words\n\nAuthor: me");
    writer.setDescription(zs("whole"));
    EXPECT_EQ(str(writer.description()), "whole");
}

TEST(ZImageWriter, PassesOptionsAndWritesThroughPlugin)
{
    const ZImage image = sampleImage(6, 5);
    ZByteArray bytes;
    ZBuffer buffer(&bytes);
    ZImageWriter writer(&buffer, "TST");
    writer.setQuality(42);
    writer.setText(zs("Title"), zs("a  b"));
    ASSERT_TRUE(writer.write(image)) << str(writer.errorString());
    EXPECT_EQ(bytes, TestImageHandler::encode(image, 0, 42, "Title: a b"));
    EXPECT_TRUE(buffer.isOpen());
}

TEST(ZImageWriter, SuffixChoosesPluginAndPluginReplacesBuiltin)
{
    ZTemporaryDir dir;
    const ZImage image = sampleImage(3, 2);
    for (const char *name : {"/s.TST", "/p.png"}) {
        SCOPED_TRACE(name);
        const ZString file = dir.path() + zs(name);
        ZImageWriter writer(file);
        ASSERT_TRUE(writer.write(image)) << str(writer.errorString());
        ZFile in(file);
        ASSERT_TRUE(in.open(ZIODevice::ReadOnly));
        EXPECT_EQ(in.readAll(), TestImageHandler::encode(image, 0, -1, ""));
    }
}

TEST(ZImageWriter, SupportsOptionWithoutDevice)
{
    ZImageWriter writer;
    writer.setFormat("tst");
    EXPECT_TRUE(writer.supportsOption(ZImageIOHandler::Quality));
    EXPECT_FALSE(writer.supportsOption(ZImageIOHandler::Animation));
    EXPECT_EQ(writer.error(), ZImageWriter::UnknownError);

    ZImageWriter unknown;
    unknown.setFormat("nosuchformat");
    EXPECT_FALSE(unknown.supportsOption(ZImageIOHandler::Quality));
    EXPECT_EQ(unknown.error(), ZImageWriter::UnsupportedFormatError);
}

TEST(ZImageWriter, SupportedListsIncludeWritingPluginsOnly)
{
    std::vector<std::string> got;
    for (const ZByteArray &f : ZImageWriter::supportedImageFormats())
        got.push_back(str(f));
    // "tsx" is read only.
    EXPECT_EQ(got, (std::vector<std::string>{"bmp", "pbm", "pgm", "png", "ppm", "tst", "xbm", "xpm"}));
    std::vector<std::string> mimes;
    for (const ZByteArray &m : ZImageWriter::supportedMimeTypes())
        mimes.push_back(str(m));
    EXPECT_EQ(mimes, (std::vector<std::string>{"image/bmp", "image/png", "image/x-portable-bitmap",
                                                "image/x-portable-graymap", "image/x-portable-pixmap",
                                                "image/x-xbitmap", "image/x-xpixmap", "image/x-zo-test"}));
}

} // namespace
