#ifndef XHANDLER_HELPERS_H
#define XHANDLER_HELPERS_H
// Shared by the image handler tests: the reference files, Pillow as the
// oracle of what we write, and the byte flips of the hostile-input runs.

#include "corelib/io/zbuffer.h"
#include "corelib/text/zbytearray.h"
#include "gui/image/zimage.h"

#include <string>
#include <vector>

namespace xtest {

ZByteArray readFile(const std::string &path);
// An ARGB32 image from the RGBA rows that make_x.py stored next to each test file.
ZImage rgbaImage(const ZByteArray &rgba, int width, int height);
// Pillow's decoding of data, as an ARGB32 image; null when Pillow refuses it.
ZImage pillowDecode(const ZByteArray &data, const char *suffix);
// The same as row-major pixels; width and height -1 when Pillow refuses the data.
std::vector<ZRgb> pillowPixels(const ZByteArray &data, const char *suffix, int *w, int *h);
// Every pixel as non-premultiplied ARGB, so indexed and 32-bit images compare.
bool samePixels(const ZImage &a, const ZImage &b);

// A buffer that claims to be sequential, like a socket or a pipe.
class SequentialBuffer : public ZBuffer
{
public:
    bool isSequential() const override { return true; }
};

} // namespace xtest

#endif
