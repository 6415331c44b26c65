#ifndef PIXMANFIXTURE_H
#define PIXMANFIXTURE_H
// What the pixel pipeline's tests against pixman share: channel differences, inverse transforms
// as the span data and pixman take them, texture span data, and pixman's rendering of a source
// into a fresh ARGB32 premultiplied buffer.

#include <pixman.h>

#include <cstdint>
#include <vector>

struct ZSpanData;

// Largest difference of one 8-bit channel of two 32-bit pixels.
int zo_maxChannelDiff(unsigned int a, unsigned int b);
// Largest difference of one field of two 5-6-5 pixels, in the field's own units.
int zo_diff565(unsigned int a, unsigned int b);

// Rounds to 16.16 so that pixman's fixed-point matrix is the same transform.
double zo_fx16(double v);

// A device-to-source transform in the element order of the span data; `fast` is whether the
// span data may take its fixed-point path.
struct ZoInverse
{
    const char *name;
    double m11, m12, m13, m21, m22, m23, dx, dy, m33;
    bool fast;
};

// The nine elements only.
void zo_setInverseMatrix(ZSpanData &d, const ZoInverse &m);
// The nine elements, fastMatrix from m.fast and the transform type the elements make.
void zo_applyInverse(ZSpanData &d, const ZoInverse &m);
pixman_transform_t zo_pixmanTransform(const ZoInverse &m);

// Untransformed texture span data over the given texels, the bounds the whole texture.
void zo_setTexture(ZSpanData &d, const unsigned char *bits, int width, int height,
                   int bytesPerLine, int format, bool tiled, int constAlpha, bool hasAlpha);

// Composites src with PIXMAN_OP_SRC into a w x h ARGB32 premultiplied buffer whose origin is
// (x0, y0) of the source; src stays the caller's.
std::vector<uint32_t> zo_pixmanRender(pixman_image_t *src, int x0, int y0, int w, int h);

#endif
