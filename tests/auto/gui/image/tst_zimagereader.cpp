#include "corelib/io/zbuffer.h"
#include "corelib/io/zfile.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/tools/zmap.h"
#include "gui/image/zimageiohandler_p.h"
#include "gui/image/zimagereader.h"
#include "gui/image/zimagewriter.h"
#include "plugin/imageiofixture.h"
#include "shared/messagecapture.h"

#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include <vector>

using namespace ImageIoTest;

namespace {

const PluginPath pluginPath;

ZByteArray ztimg(const ZImage &image, int options = 0, const char *description = "")
{
    return TestImageHandler::encode(image, options, 0, ZByteArray(description));
}

// A handler with only the two required operations, to show the base's defaults.
class MinimalHandler : public ZImageIOHandler
{
public:
    explicit MinimalHandler(bool readable) : readable(readable) {}
    bool canRead() const override { return readable; }
    bool read(ZImage *) override { return false; }
    bool readable;
};

TEST(ZImageIOHandler, BaseDefaults)
{
    for (bool readable : {true, false}) {
        MinimalHandler h(readable);
        EXPECT_EQ(h.imageCount(), readable ? 1 : 0);
        EXPECT_EQ(h.loopCount(), 0);
        EXPECT_EQ(h.nextImageDelay(), 0);
        EXPECT_EQ(h.currentImageNumber(), 0);
        EXPECT_TRUE(h.currentImageRect().isNull());
        EXPECT_FALSE(h.write(sampleImage()));
        EXPECT_FALSE(h.jumpToNextImage());
        EXPECT_FALSE(h.supportsOption(ZImageIOHandler::Size));
        EXPECT_FALSE(h.option(ZImageIOHandler::Size).isValid());
        EXPECT_EQ(h.device(), nullptr);
    }
}

TEST(ZImageIOHandler, NameFollowsEitherSetFormat)
{
    MinimalHandler h(true);
    EXPECT_TRUE(h.name().isEmpty());
    h.setFormat("abc");
    EXPECT_EQ(str(h.name()), "abc");
    static_cast<const ZImageIOHandler &>(h).setFormat("def");
    EXPECT_EQ(str(h.name()), "def");
    EXPECT_EQ(str(h.format()), "def");
}

TEST(ZImageIOPluginLookup, LowestIndexWinsAndCaseCounts)
{
    ZMultiMap<int, ZString> keys;
    keys.insert(3, zs("tst"));
    keys.insert(1, zs("abc"));
    keys.insert(1, zs("tst"));
    keys.insert(0, zs("xyz"));
    EXPECT_EQ(zo_imagePluginIndex(keys, "tst"), 1);
    EXPECT_EQ(zo_imagePluginIndex(keys, "xyz"), 0);
    EXPECT_EQ(zo_imagePluginIndex(keys, "TST"), -1);
    EXPECT_EQ(zo_imagePluginIndex(keys, "none"), -1);
}

TEST(ZImageReader, SupportedListsIncludePluginsSorted)
{
    const ZList<ZByteArray> formats = ZImageReader::supportedImageFormats();
    std::vector<std::string> got;
    for (const ZByteArray &f : formats)
        got.push_back(str(f));
    EXPECT_EQ(got, (std::vector<std::string>{"bmp", "pbm", "pgm", "png", "ppm", "tst", "tsx", "xbm", "xpm"}));

    std::vector<std::string> mimes;
    for (const ZByteArray &m : ZImageReader::supportedMimeTypes())
        mimes.push_back(str(m));
    // Alpha's second key has no MIME type at its position: it adds an empty entry.
    EXPECT_EQ(mimes, (std::vector<std::string>{"", "image/bmp", "image/png", "image/x-portable-bitmap",
                                                "image/x-portable-graymap", "image/x-portable-pixmap",
                                                "image/x-xbitmap", "image/x-xpixmap", "image/x-zo-test"}));
}

TEST(ZImageReader, DetectsByContentWithoutConsuming)
{
    const ZImage image = sampleImage();
    ZBuffer buffer;
    buffer.setData(cat(ZByteArray("junk"), ztimg(image)));
    ASSERT_TRUE(buffer.open(ZIODevice::ReadOnly));
    buffer.seek(4);
    EXPECT_EQ(str(ZImageReader::imageFormat(&buffer)), "tst");
    EXPECT_EQ(buffer.pos(), 4);

    ZImageReader reader(&buffer);
    EXPECT_TRUE(reader.canRead());
    EXPECT_EQ(buffer.pos(), 4);
    EXPECT_EQ(str(reader.format()), "tst");
    const ZImage got = reader.read();
    EXPECT_EQ(got.convertToFormat(ZImage::Format_ARGB32).copy(), image);
}

TEST(ZImageReader, SequentialDeviceIsOnlyPeeked)
{
    const ZImage image = sampleImage(5, 4);
    SequentialDevice device(ztimg(image));
    ASSERT_TRUE(device.open(ZIODevice::ReadOnly));
    ZImageReader reader(&device);
    EXPECT_TRUE(reader.canRead());
    ZImage got;
    ASSERT_TRUE(reader.read(&got)) << str(reader.errorString());
    EXPECT_EQ(got.width(), 5);
    EXPECT_EQ(got.pixel(4, 3), image.pixel(4, 3));
}

TEST(ZImageReader, FormatNameSuffixAndContentDecide)
{
    ZTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ZByteArray data = ztimg(sampleImage(3, 3));
    const ZString tst = dir.path() + zs("/a.TST");
    const ZString junk = dir.path() + zs("/b.png");
    ASSERT_TRUE(writeFile(tst, data));
    ASSERT_TRUE(writeFile(junk, ZByteArray("not an image at all")));

    struct Case
    {
        const char *what;
        ZString file;
        const char *format;
        bool autoDetect;
        bool fromContent;
        bool readable;
        const char *handlerFormat;
    } cases[] = {
        {"suffix in capitals", tst, "", true, false, true, "tst"},
        {"forced name in capitals", junk, "TSX", true, false, false, "TSX"},
        {"content overrides the name", tst, "xbm", true, true, true, "xbm"},
        {"no auto-detect, no name", tst, "", false, false, false, ""},
        {"no auto-detect, named plug-in", tst, "tsx", false, false, true, "tsx"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ZImageReader reader(c.file, c.format);
        reader.setAutoDetectImageFormat(c.autoDetect);
        reader.setDecideFormatFromContent(c.fromContent);
        // Before the read: the handler names its format only while canRead holds.
        EXPECT_EQ(str(reader.format()), c.handlerFormat);
        ZImage image;
        EXPECT_EQ(reader.read(&image), c.readable);
        EXPECT_EQ(reader.error() == ZImageReader::UnsupportedFormatError, !*c.handlerFormat);
    }
}

TEST(ZImageReader, ErrorCodesAndTexts)
{
    ZTemporaryDir dir;
    const ZString corrupt = dir.path() + zs("/c.tst");
    ASSERT_TRUE(writeFile(corrupt, ztimg(sampleImage()).left(30)));
    const ZString unknown = dir.path() + zs("/u.dat");
    ASSERT_TRUE(writeFile(unknown, ZByteArray("xxxxxxxxxxxxxxxxxxxxxxxx")));

    {
        ZImageReader fresh;
        EXPECT_EQ(fresh.error(), ZImageReader::UnknownError);
        EXPECT_EQ(str(fresh.errorString()), "Unknown error");
        EXPECT_TRUE(fresh.read().isNull());
        EXPECT_EQ(fresh.error(), ZImageReader::DeviceError);
        EXPECT_EQ(str(fresh.errorString()), "Invalid device");
    }
    struct Case
    {
        ZString file;
        ZImageReader::ImageReaderError error;
        const char *text;
    } cases[] = {
        {dir.path() + zs("/missing"), ZImageReader::FileNotFoundError, "File not found"},
        {unknown, ZImageReader::UnsupportedFormatError, "Unsupported image format"},
        {corrupt, ZImageReader::InvalidDataError, "Unable to read image data"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ZImageReader reader(c.file);
        EXPECT_TRUE(reader.read().isNull());
        EXPECT_EQ(reader.error(), c.error);
        EXPECT_EQ(str(reader.errorString()), c.text);
        EXPECT_EQ(str(reader.fileName()), str(c.file));
    }
    // A closed device of the caller's is opened for reading.
    ZBuffer closed;
    closed.setData(ztimg(sampleImage(2, 2)));
    ZImageReader reader(&closed);
    EXPECT_EQ(reader.read().width(), 2);
    EXPECT_TRUE(closed.isReadable());
}

TEST(ZImageReader, NullTargetWarnsAndKeepsError)
{
    ZImageReader reader;
    ZoTest::WarningCapture warnings;
    EXPECT_FALSE(reader.read(nullptr));
    EXPECT_EQ(warnings.last(), "ZImageReader::read: cannot read into null pointer");
    EXPECT_EQ(reader.error(), ZImageReader::UnknownError);
}

TEST(ZImageReader, MissingExtensionIsFoundRequestedFirst)
{
    ZTemporaryDir dir;
    const ZByteArray data = ztimg(sampleImage(2, 2));
    ASSERT_TRUE(writeFile(dir.path() + zs("/img.tst"), data));
    // Also present under an extension that sorts earlier; the requested one wins.
    ASSERT_TRUE(writeFile(dir.path() + zs("/img.bmp"), ZByteArray("garbage")));
    ZImageReader reader(dir.path() + zs("/img"), "tst");
    ZImage image;
    ASSERT_TRUE(reader.read(&image)) << str(reader.errorString());
    EXPECT_EQ(str(reader.fileName()), str(dir.path() + zs("/img.tst")));
    EXPECT_EQ(image.width(), 2);
}

TEST(ZImageReader, DoubleResolutionNames)
{
    ZTemporaryDir dir;
    const ZByteArray data = ztimg(sampleImage(2, 2));
    const struct
    {
        const char *name;
        double ratio;
    } cases[] = {{"/icon@2x.tst", 2.0}, {"/icon.v1@2x.tst", 1.0}, {"/icon@2X.tst", 1.0}, {"/icon.tst", 1.0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeFile(dir.path() + zs(c.name), data));
        ZImageReader reader(dir.path() + zs(c.name));
        EXPECT_EQ(reader.read().devicePixelRatio(), c.ratio);
    }
}

// The variable is read once per process, so the check runs in a fresh one.
TEST(ZImageReaderDeathTest, DoubleResolutionCanBeDisabled)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ZTemporaryDir dir;
            const ZString name = dir.path() + zs("/icon@2x.tst");
            writeFile(name, ztimg(sampleImage(2, 2)));
            setenv("ZO_HIGHDPI_DISABLE_2X_IMAGE_LOADING", "1", 1);
            const ZImage image = ZImageReader(name).read();
            std::exit(!image.isNull() && image.devicePixelRatio() == 1.0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(ZImageReader, CompletesClipAndScale)
{
    const ZImage source = sampleImage(40, 40);
    const ZRect clip(10, 10, 20, 20);
    const ZImage expected = source.copy(clip).scaled(ZSize(10, 10), Zo::IgnoreAspectRatio,
                                                     Zo::SmoothTransformation);
    const struct
    {
        const char *what;
        int options;
        bool handlerScales;
    } cases[] = {
        {"handler does neither", 0, false},
        {"handler only scales: not asked, because it cannot clip", 2, false},
        {"handler clips and scales", 3, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ZBuffer buffer;
        buffer.setData(ztimg(source, c.options));
        buffer.open(ZIODevice::ReadOnly);
        ZImageReader reader(&buffer);
        reader.setClipRect(clip);
        reader.setScaledSize(ZSize(10, 10));
        const ZImage got = reader.read();
        ASSERT_EQ(got.size(), ZSize(10, 10)) << str(reader.errorString());
        EXPECT_EQ(got.text(zs("handlerScaled")).isEmpty(), !c.handlerScales);
        if (!c.handlerScales) {
            EXPECT_EQ(got.convertToFormat(expected.format()), expected);
        }
    }

    // Scaled clip rectangle after the reader's own scaling.
    ZBuffer buffer;
    buffer.setData(ztimg(source));
    buffer.open(ZIODevice::ReadOnly);
    ZImageReader reader(&buffer);
    reader.setScaledSize(ZSize(20, 20));
    reader.setScaledClipRect(ZRect(5, 5, 4, 3));
    const ZImage got = reader.read();
    EXPECT_EQ(got, source.scaled(ZSize(20, 20), Zo::IgnoreAspectRatio, Zo::SmoothTransformation)
                       .copy(ZRect(5, 5, 4, 3)));
}

TEST(ZImageReader, DescriptionBecomesTextPairs)
{
    const struct
    {
        const char *description;
        std::map<std::string, std::string> pairs;
    } cases[] = {
        {"Title: a  b\n\nfree text: with colon", {{"Title", "a b"}, {"Description", "free text: with colon"}}},
        {"  just  text \n\n\n\nAuthor: me", {{"Description", "just text"}, {"Author", "me"}}},
        {"K: one\n\nK: two", {{"K", "two"}}},
        {"", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.description);
        ZBuffer buffer;
        buffer.setData(ztimg(sampleImage(1, 1), 8, c.description));
        buffer.open(ZIODevice::ReadOnly);
        ZImageReader reader(&buffer);
        std::map<std::string, std::string> got;
        for (const ZString &key : reader.textKeys())
            got[str(key)] = str(reader.text(key));
        EXPECT_EQ(got, c.pairs);
    }
}

TEST(ZImageReader, QueriesFailWithoutHandler)
{
    ZBuffer buffer;
    buffer.setData(ZByteArray("nothing known"));
    buffer.open(ZIODevice::ReadOnly);
    ZImageReader reader(&buffer);
    EXPECT_FALSE(reader.canRead());
    EXPECT_EQ(reader.imageCount(), -1);
    EXPECT_EQ(reader.loopCount(), -1);
    EXPECT_EQ(reader.nextImageDelay(), -1);
    EXPECT_EQ(reader.currentImageNumber(), -1);
    EXPECT_FALSE(reader.size().isValid());
    EXPECT_EQ(reader.imageFormat(), ZImage::Format_Invalid);
    EXPECT_FALSE(reader.supportsOption(ZImageIOHandler::Size));
    EXPECT_TRUE(reader.format().isEmpty());
    EXPECT_EQ(reader.error(), ZImageReader::UnsupportedFormatError);

    buffer.close();
    buffer.setData(ztimg(sampleImage(1, 1)));
    buffer.open(ZIODevice::ReadOnly);
    reader.setDevice(&buffer);
    EXPECT_EQ(reader.imageCount(), 1);
    EXPECT_TRUE(reader.supportsOption(ZImageIOHandler::Quality));
}

} // namespace

namespace {

// Our own writers make the sample of each format, except PNG, which the test plug-in
// writes in this program: that one comes from the Pillow-made files.
ZByteArray builtinSample(const char *format)
{
    if (ZByteArray(format) == "png") {
        ZFile file(zs(ZO_TEST_DATA_DIR "/gui/images/png/gray8.png"));
        return file.open(ZIODevice::ReadOnly) ? file.readAll() : ZByteArray();
    }
    ZByteArray bytes;
    ZBuffer buffer(&bytes);
    ZImageWriter writer(&buffer, format);
    const bool ok = writer.write(sampleImage(5, 4).convertToFormat(ZImage::Format_RGB32));
    EXPECT_TRUE(ok) << format << ": " << str(writer.errorString());
    return bytes;
}

TEST(ZImageReaderBuiltins, EveryFormatIsFoundByContent)
{
    for (const char *format : {"png", "bmp", "ppm", "pgm", "pbm", "xbm", "xpm"}) {
        SCOPED_TRACE(format);
        const ZByteArray data = builtinSample(format);
        ASSERT_FALSE(data.isEmpty());
        ZBuffer buffer;
        buffer.setData(data);
        ASSERT_TRUE(buffer.open(ZIODevice::ReadOnly));
        EXPECT_EQ(str(ZImageReader::imageFormat(&buffer)), format);
        EXPECT_EQ(buffer.pos(), 0);
        ZImageReader reader(&buffer);
        ZImage image;
        EXPECT_TRUE(reader.read(&image)) << str(reader.errorString());
        EXPECT_FALSE(image.isNull());

        SequentialDevice pipe(data);
        ASSERT_TRUE(pipe.open(ZIODevice::ReadOnly));
        ZImageReader sequential(&pipe);
        const ZImage fromPipe = sequential.read();
        // The X bitmap probe reads a whole image and seeks back, so it refuses pipes.
        if (ZByteArray(format) == "xbm") {
            EXPECT_EQ(sequential.error(), ZImageReader::UnsupportedFormatError);
        } else {
            EXPECT_EQ(fromPipe.size(), image.size()) << str(sequential.errorString());
        }
    }
}

TEST(ZImageReaderBuiltins, NameSuffixOrContent)
{
    ZTemporaryDir dir;
    const ZString bmpAsPng = dir.path() + zs("/data.PNG");
    ASSERT_TRUE(writeFile(bmpAsPng, builtinSample("bmp")));
    {
        // The suffix names the PNG handler without looking at the data.
        ZImageReader reader(bmpAsPng);
        EXPECT_TRUE(reader.read().isNull());
        EXPECT_EQ(reader.error(), ZImageReader::InvalidDataError);
    }
    {
        ZImageReader reader(bmpAsPng);
        reader.setDecideFormatFromContent(true);
        EXPECT_FALSE(reader.read().isNull());
        reader.setFileName(bmpAsPng);
        reader.setDecideFormatFromContent(true);
        EXPECT_EQ(str(reader.format()), "bmp");
    }
    {
        // Content decides; the caller's name is then set on the handler found.
        ZBuffer buffer;
        buffer.setData(builtinSample("png"));
        buffer.open(ZIODevice::ReadOnly);
        ZImageReader reader(&buffer, "bmp");
        reader.setDecideFormatFromContent(true);
        ZImage image;
        EXPECT_TRUE(reader.read(&image)) << str(reader.errorString());
    }
    {
        // A bitmap without its file header, named in capitals.
        const ZByteArray bmp = builtinSample("bmp");
        ZBuffer buffer;
        buffer.setData(bmp.mid(14));
        buffer.open(ZIODevice::ReadOnly);
        ZImageReader reader(&buffer, "DIB");
        const ZImage image = reader.read();
        EXPECT_EQ(image.size(), ZSize(5, 4)) << str(reader.errorString());
    }
}

TEST(ZImageWriterBuiltins, SuffixAndOptions)
{
    ZTemporaryDir dir;
    const ZString name = dir.path() + zs("/out.ppm");
    ZImageWriter writer(name);
    ASSERT_TRUE(writer.write(sampleImage(3, 3))) << str(writer.errorString());
    ZFile file(name);
    ASSERT_TRUE(file.open(ZIODevice::ReadOnly));
    EXPECT_EQ(str(file.read(2)), "P6");

    ZImageWriter noDevice;
    noDevice.setFormat("bmp");
    EXPECT_FALSE(noDevice.supportsOption(ZImageIOHandler::Animation));
    EXPECT_EQ(noDevice.error(), ZImageWriter::UnknownError);
}

} // namespace

namespace {

// Selection runs under one lock and the plug-in loader is made once, whichever thread
// gets there first.
TEST(ZImageReaderThreads, ConcurrentDetection)
{
    const ZByteArray samples[] = {builtinSample("bmp"), ztimg(sampleImage(4, 4)), builtinSample("xpm")};
    const char *const expected[] = {"bmp", "tst", "xpm"};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 30; ++i) {
                const int k = (t + i) % 3;
                ZBuffer buffer;
                buffer.setData(samples[k]);
                buffer.open(ZIODevice::ReadOnly);
                ZImageReader reader(&buffer);
                if (reader.format() != expected[k] || reader.read().isNull())
                    ++wrong;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
