#include "xhandler_helpers.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace xtest {

ZByteArray readFile(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    const std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return ZByteArray(s.data(), int(s.size()));
}

ZImage rgbaImage(const ZByteArray &rgba, int width, int height)
{
    if (rgba.size() != width * height * 4)
        return ZImage();
    ZImage img(width, height, ZImage::Format_ARGB32);
    const uchar *p = reinterpret_cast<const uchar *>(rgba.constData());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, p += 4)
            img.setPixel(x, y, zRgba(p[0], p[1], p[2], p[3]));
    return img;
}

ZImage pillowDecode(const ZByteArray &data, const char *suffix)
{
    char path[] = "/tmp/zo_xhandler_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return ZImage();
    const bool ok = ::write(fd, data.constData(), size_t(data.size())) == data.size();
    ::close(fd);
    const std::string file = std::string(path) + suffix;
    std::rename(path, file.c_str());
    ZImage result;
    if (ok) {
        const std::string cmd = "/usr/bin/python3 -c \"import sys; from PIL import Image; "
            "im = Image.open(sys.argv[1]); im.load(); "
            "sys.stdout.write('%d %d\\n' % im.size); sys.stdout.flush(); "
            "sys.stdout.buffer.write(im.convert('RGBA').tobytes())\" " + file + " 2>/dev/null";
        if (FILE *p = popen(cmd.c_str(), "r")) {
            int w = 0, h = 0;
            if (std::fscanf(p, "%d %d", &w, &h) == 2 && std::fgetc(p) == '\n' && w > 0 && h > 0) {
                ZByteArray rgba(w * h * 4, '\0');
                if (std::fread(rgba.data(), 1, size_t(rgba.size()), p) == size_t(rgba.size()))
                    result = rgbaImage(rgba, w, h);
            }
            pclose(p);
        }
    }
    std::remove(file.c_str());
    return result;
}

std::vector<ZRgb> pillowPixels(const ZByteArray &data, const char *suffix, int *w, int *h)
{
    const ZImage image = pillowDecode(data, suffix);
    std::vector<ZRgb> px;
    *w = image.isNull() ? -1 : image.width();
    *h = image.isNull() ? -1 : image.height();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            px.push_back(image.pixel(x, y));
    return px;
}

bool samePixels(const ZImage &a, const ZImage &b)
{
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const ZRgb pa = a.pixel(x, y);
            const ZRgb pb = b.pixel(x, y);
            // The colour under full transparency carries nothing.
            if (pa != pb && !(zAlpha(pa) == 0 && zAlpha(pb) == 0))
                return false;
        }
    return true;
}

} // namespace xtest
