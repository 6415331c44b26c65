// The "jpeg" plug-in, loaded from the build tree through the image reader and writer.
// libjpeg driven directly here is the exact reference of our decoding; Pillow's decoding
// (make_jpeg.py) must agree within 2 per channel, and Pillow must read back our writes.
#include "corelib/io/zbuffer.h"
#include "corelib/io/zfile.h"
#include "corelib/io/ztemporarydir.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/tools/zsize.h"
#include "corelib/text/zstringlist.h"
#include "gui/image/zimage.h"
#include "gui/image/zimagereader.h"
#include "gui/image/zimagewriter.h"
#include "zjpeghandler_p.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

ZString zs(const std::string &s) { return ZString::fromUtf8(s.c_str()); }

struct PluginPath
{
    PluginPath() { ZCoreApplication::setLibraryPaths(ZStringList() << zs(ZO_TEST_JPEG_PLUGIN_DIR)); }
};
const PluginPath pluginPath;

std::string dataPath(const std::string &name)
{
    return std::string(ZO_TEST_DATA_DIR) + "/gui/images/jpeg/" + name;
}

ZByteArray readBytes(const std::string &path)
{
    ZFile file(zs(path));
    if (!file.open(ZIODevice::ReadOnly))
        return ZByteArray();
    return file.readAll();
}

ZImage readThroughPlugin(const ZByteArray &bytes, const ZByteArray &format = ZByteArray())
{
    ZByteArray copy = bytes;
    ZBuffer buffer(&copy);
    buffer.open(ZIODevice::ReadOnly);
    ZImageReader reader(&buffer, format);
    return reader.read();
}

ZByteArray writeThroughPlugin(const ZImage &image, int quality)
{
    ZByteArray out;
    ZBuffer buffer(&out);
    buffer.open(ZIODevice::WriteOnly);
    ZImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    return writer.write(image) ? out : ZByteArray();
}

// RGBA bytes per pixel, as Pillow writes them.
std::vector<uchar> rgbaOf(const ZImage &image)
{
    std::vector<uchar> out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const ZRgb p = image.pixel(x, y);
            out.insert(out.end(), {uchar(zRed(p)), uchar(zGreen(p)), uchar(zBlue(p)), uchar(zAlpha(p))});
        }
    return out;
}

// libjpeg's own decoding with its defaults, to RGB or grey; empty when it refuses the data.
struct Reference
{
    int width = 0, height = 0;
    std::vector<uchar> rgba;
};

struct RefError
{
    jpeg_error_mgr pub;
    jmp_buf jump;
};

bool libjpegDecode(const ZByteArray &bytes, int *w, int *h, int *components, std::vector<uchar> *pixels)
{
    jpeg_decompress_struct cinfo;
    RefError err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = [](j_common_ptr c) { longjmp(reinterpret_cast<RefError *>(c->err)->jump, 1); };
    err.pub.output_message = [](j_common_ptr) {};
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const uchar *>(bytes.constData()), (unsigned long)bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = cinfo.jpeg_color_space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_start_decompress(&cinfo);
    *w = int(cinfo.output_width);
    *h = int(cinfo.output_height);
    *components = cinfo.output_components;
    pixels->resize(size_t(*w) * size_t(*h) * size_t(*components));
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = pixels->data() + size_t(cinfo.output_scanline) * size_t(*w) * size_t(*components);
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

Reference reference(const ZByteArray &bytes)
{
    Reference ref;
    int components = 0;
    std::vector<uchar> pixels;
    if (!libjpegDecode(bytes, &ref.width, &ref.height, &components, &pixels))
        return Reference();
    for (size_t i = 0; i < size_t(ref.width) * size_t(ref.height); ++i) {
        const uchar *p = pixels.data() + i * size_t(components);
        if (components == 1)
            ref.rgba.insert(ref.rgba.end(), {p[0], p[0], p[0], 255});
        else
            ref.rgba.insert(ref.rgba.end(), {p[0], p[1], p[2], 255});
    }
    return ref;
}

int maxDifference(const std::vector<uchar> &a, const std::vector<uchar> &b)
{
    if (a.size() != b.size())
        return 1000;
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i)
        worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}

// Pillow's decoding of a file as RGBA bytes.
std::vector<uchar> pillowDecode(const std::string &path)
{
    const std::string cmd = "/usr/bin/python3 -c \"import sys; from PIL import Image; "
                            "sys.stdout.buffer.write(Image.open(sys.argv[1]).convert('RGBA').tobytes())\" '"
        + path + "'";
    std::vector<uchar> out;
    FILE *pipe = popen(cmd.c_str(), "r");
    if (!pipe)
        return out;
    uchar chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0)
        out.insert(out.end(), chunk, chunk + n);
    pclose(pipe);
    return out;
}

// A gradient with noise, so that lower qualities really drop detail.
ZImage sampleImage(int w, int h)
{
    ZImage image(w, h, ZImage::Format_RGB32);
    unsigned seed = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1103515245u + 12345u;
            const int n = int((seed >> 16) & 31);
            image.setPixel(x, y, zRgb((x * 5 + n) & 255, (y * 7 + n) & 255, (x + y + n) & 255));
        }
    return image;
}

struct FileCase
{
    const char *name;
    ZImage::Format format;
    bool exact; // libjpeg gives the same pixels; CMYK's conversion to RGB is ours
};

class JpegFiles : public ::testing::TestWithParam<FileCase>
{
};

TEST_P(JpegFiles, decodesAsLibjpegAndPillow)
{
    const FileCase c = GetParam();
    const ZByteArray bytes = readBytes(dataPath(std::string(c.name) + ".jpg"));
    ASSERT_FALSE(bytes.isEmpty());
    const ZImage image = readThroughPlugin(bytes);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.format(), c.format);
    const std::vector<uchar> ours = rgbaOf(image);

    const ZByteArray pillowBytes = readBytes(dataPath(std::string(c.name) + ".rgba"));
    const std::vector<uchar> pillow(pillowBytes.constData(), pillowBytes.constData() + pillowBytes.size());
    EXPECT_LE(maxDifference(ours, pillow), 2);

    if (c.exact) {
        const Reference ref = reference(bytes);
        ASSERT_EQ(ref.width, image.width());
        ASSERT_EQ(ref.height, image.height());
        EXPECT_EQ(maxDifference(ours, ref.rgba), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, JpegFiles,
    ::testing::Values(FileCase{"rgb_q90", ZImage::Format_RGB32, true},
                      FileCase{"rgb_444", ZImage::Format_RGB32, true},
                      FileCase{"rgb_progressive", ZImage::Format_RGB32, true},
                      FileCase{"noise_q100", ZImage::Format_RGB32, true},
                      FileCase{"single", ZImage::Format_RGB32, true},
                      FileCase{"grey", ZImage::Format_Indexed8, true},
                      FileCase{"cmyk", ZImage::Format_RGB32, false}),
    [](const ::testing::TestParamInfo<FileCase> &info) { return std::string(info.param.name); });

TEST(JpegPlugin, readerFindsFormatSizeAndLayoutWithoutConsuming)
{
    ZByteArray bytes = readBytes(dataPath("grey.jpg"));
    ZBuffer buffer(&bytes);
    buffer.open(ZIODevice::ReadOnly);
    ZImageReader reader(&buffer);
    EXPECT_TRUE(reader.canRead());
    EXPECT_EQ(reader.format(), ZByteArray("jpeg"));
    EXPECT_EQ(reader.size(), ZSize(19, 13));
    EXPECT_EQ(reader.imageFormat(), ZImage::Format_Indexed8);
    EXPECT_EQ(buffer.pos(), 0);
    const ZImage image = reader.read();
    EXPECT_EQ(image.size(), ZSize(19, 13));

    // Not a JPEG: the signature is three bytes, a bare start-of-image is not enough.
    for (const char *other : {"\xff\xd8", "\xff\xd8\x00\xff", "GIF89a"}) {
        ZByteArray data(other);
        ZBuffer b(&data);
        b.open(ZIODevice::ReadOnly);
        EXPECT_FALSE(ZJpegHandler::canRead(&b)) << other;
        EXPECT_EQ(b.pos(), 0);
    }
}

TEST(JpegPlugin, writesThatPillowAndWeReadBack)
{
    ZTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct
    {
        const char *name;
        ZImage image;
    } cases[] = {
        {"colour", sampleImage(37, 21)},
        {"grey", sampleImage(17, 9).convertToFormat(ZImage::Format_RGB32)},
    };
    // A grey image: all three channels equal.
    for (int y = 0; y < cases[1].image.height(); ++y)
        for (int x = 0; x < cases[1].image.width(); ++x) {
            const int g = zRed(cases[1].image.pixel(x, y));
            cases[1].image.setPixel(x, y, zRgb(g, g, g));
        }
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ZByteArray bytes = writeThroughPlugin(c.image, 95);
        ASSERT_FALSE(bytes.isEmpty());
        const std::string path = dir.path().toUtf8().constData() + std::string("/") + c.name + ".jpg";
        ZFile file(zs(path));
        ASSERT_TRUE(file.open(ZIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
        file.close();

        const ZImage ours = readThroughPlugin(bytes);
        ASSERT_EQ(ours.size(), c.image.size());
        const std::vector<uchar> pillow = pillowDecode(path);
        EXPECT_LE(maxDifference(rgbaOf(ours), pillow), 2);
        // Lossy, but at quality 95 close to what was written.
        EXPECT_LE(maxDifference(rgbaOf(ours), rgbaOf(c.image)), 40);
        int w = 0, h = 0, components = 0;
        std::vector<uchar> pixels;
        ASSERT_TRUE(libjpegDecode(bytes, &w, &h, &components, &pixels));
        EXPECT_EQ(components, std::string(c.name) == "grey" ? 1 : 3);
    }
}

TEST(JpegPlugin, qualityOrdersOutputSize)
{
    const ZImage image = sampleImage(64, 48);
    int previous = 0;
    for (int quality : {5, 25, 50, 75, 90, 100}) {
        const ZByteArray bytes = writeThroughPlugin(image, quality);
        ASSERT_FALSE(bytes.isEmpty()) << quality;
        EXPECT_GT(bytes.size(), previous) << "quality " << quality;
        previous = bytes.size();
    }
    // Wider than the format allows: libjpeg's error must come back as a failed write.
    EXPECT_TRUE(writeThroughPlugin(ZImage(65501, 1, ZImage::Format_RGB32), 75).isEmpty());
    // The default quality is 75.
    EXPECT_EQ(writeThroughPlugin(image, -1), writeThroughPlugin(image, 75));
}

// Every layout is written as its RGB32 conversion would be; ARGB32 skips the conversion.
TEST(JpegPlugin, layoutsWriteAsTheirRgb32Conversion)
{
    ZImage argb = sampleImage(23, 11).convertToFormat(ZImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) {
            const ZRgb p = argb.pixel(x, y);
            argb.setPixel(x, y, zRgba(zRed(p), zGreen(p), zBlue(p), 40 + x * 9));
        }
    for (ZImage::Format format : {ZImage::Format_ARGB32, ZImage::Format_ARGB32_Premultiplied,
                                  ZImage::Format_RGB888, ZImage::Format_RGBA8888}) {
        const ZImage image = argb.convertToFormat(format);
        const ZByteArray expected = writeThroughPlugin(image.convertToFormat(ZImage::Format_RGB32), 90);
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(writeThroughPlugin(image, 90), expected) << int(format);
    }
}

// Damaged files must fail or decode, never abort or leave the process.
TEST(JpegPlugin, hostileInputNeverFaults)
{
    const ZByteArray good = readBytes(dataPath("rgb_progressive.jpg"));
    ASSERT_FALSE(good.isEmpty());
    int failed = 0;
    for (int n = 0; n < good.size(); ++n) {
        ZByteArray prefix = good.left(n);
        ZBuffer buffer(&prefix);
        buffer.open(ZIODevice::ReadOnly);
        ZJpegHandler handler;
        handler.setDevice(&buffer);
        ZImage image;
        if (!handler.read(&image))
            ++failed;
        else
            EXPECT_EQ(image.size(), ZSize(31, 9));
    }
    // Everything before the frame header is refused.
    EXPECT_GT(failed, 100);
    unsigned seed = 7;
    for (int round = 0; round < 400; ++round) {
        ZByteArray bad = good;
        for (int flips = 0; flips < 1 + round % 4; ++flips) {
            seed = seed * 1103515245u + 12345u;
            const int at = int((seed >> 8) % unsigned(bad.size()));
            bad[at] = char(uchar(bad.at(at)) ^ uchar(1 + (seed >> 24) % 255));
        }
        (void)readThroughPlugin(bad);
        ZBuffer buffer(&bad);
        buffer.open(ZIODevice::ReadOnly);
        ZJpegHandler handler;
        handler.setDevice(&buffer);
        (void)handler.option(ZImageIOHandler::Size);
    }
    // Still working after all that.
    EXPECT_EQ(readThroughPlugin(good).size(), ZSize(31, 9));
}

} // namespace

namespace {

// The file with the height and width of its frame header replaced.
ZByteArray withFrameSize(ZByteArray bytes, int width, int height)
{
    for (int i = 2; i + 8 < bytes.size(); ++i) {
        const uchar m = uchar(bytes.at(i + 1));
        if (uchar(bytes.at(i)) == 0xff && (m == 0xc0 || m == 0xc1 || m == 0xc2)) {
            bytes[i + 5] = char(height >> 8);
            bytes[i + 6] = char(height & 0xff);
            bytes[i + 7] = char(width >> 8);
            bytes[i + 8] = char(width & 0xff);
            return bytes;
        }
    }
    ADD_FAILURE() << "no frame header";
    return bytes;
}

// The file up to its scan header and `keep` bytes of scan data.
ZByteArray scanCut(const ZByteArray &bytes, int keep)
{
    const int sos = bytes.indexOf(ZByteArray("\xff\xda", 2));
    if (sos < 0 || sos + 4 > bytes.size()) {
        ADD_FAILURE() << "no scan header";
        return bytes;
    }
    const int length = uchar(bytes.at(sos + 2)) << 8 | uchar(bytes.at(sos + 3));
    return bytes.left(sos + 2 + length + keep);
}

} // namespace

TEST(JpegPlugin, declaredSizeMustBeBackedByScanData)
{
    // A small file claiming a huge frame is refused before the image is allocated; a
    // moderately larger frame still decodes, its missing part padded by libjpeg.
    const ZByteArray rgb = readBytes(dataPath("rgb_444.jpg"));
    const ZByteArray progressive = readBytes(dataPath("rgb_progressive.jpg"));
    ASSERT_FALSE(rgb.isEmpty());
    ASSERT_FALSE(progressive.isEmpty());
    const struct
    {
        const char *what;
        ZByteArray bytes;
        int width;
        int height;
        bool readable;
    } cases[] = {
        {"4096 x 4096", withFrameSize(rgb, 4096, 4096), 4096, 4096, false},
        {"huge", withFrameSize(rgb, 30000, 30000), 30000, 30000, false},
        {"progressive 5000 x 5000", withFrameSize(progressive, 5000, 5000), 5000, 5000, false},
        {"512 x 512, always allowed", withFrameSize(rgb, 512, 512), 512, 512, true},
        {"scan cut to two bytes", withFrameSize(scanCut(rgb, 2), 256, 256), 256, 256, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ZByteArray copy = c.bytes;
        ZBuffer buffer(&copy);
        buffer.open(ZIODevice::ReadOnly);
        ZImageReader reader(&buffer);
        // The declared size is still reported.
        EXPECT_EQ(reader.size(), ZSize(c.width, c.height));
        const ZImage image = readThroughPlugin(c.bytes);
        EXPECT_EQ(!image.isNull(), c.readable);
        if (c.readable) {
            EXPECT_EQ(image.size(), ZSize(c.width, c.height));
        }
    }
}
