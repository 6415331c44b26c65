#ifndef ZIMAGE_CONVERSIONS_P_H
#define ZIMAGE_CONVERSIONS_P_H

// Converters between the pixel formats of images, the 1-bit ditherer and the 8-bit quantizer.

#include "gui/image/zimage_p.h"
#include "gui/painting/zdrawhelper_p.h"

// Writes every pixel of dest (created by the caller with src's size and the target format).
typedef void (*ZImageConverter)(ZImageData *dest, const ZImageData *src,
                                ZFlags<Zo::ImageConversionFlag> flags);
// Rewrites a record it owns; true when it now holds the target format.
typedef bool (*ZInPlaceImageConverter)(ZImageData *data, ZFlags<Zo::ImageConversionFlag> flags);

// Indexed [source format][target format]; null where there is no direct converter.
extern Z_GUI_EXPORT const ZImageConverter (&zo_imageConverters)[ZPixelFormatCount][ZPixelFormatCount];
extern Z_GUI_EXPORT const ZInPlaceImageConverter (
    &zo_imageInPlaceConverters)[ZPixelFormatCount][ZPixelFormatCount];

// Generic converters through the pixel layouts; both formats above Format_Indexed8.
Z_GUI_EXPORT void zo_convertThroughLayouts(ZImageData *dest, const ZImageData *src,
                                           ZFlags<Zo::ImageConversionFlag> flags);
Z_GUI_EXPORT bool zo_convertThroughLayoutsInPlace(ZImageData *data, ZImage::Format targetFormat,
                                                  ZFlags<Zo::ImageConversionFlag> flags);

Z_GUI_EXPORT ZVector<ZRgb> zo_adaptColorTable(const ZVector<ZRgb> &table,
                                              ZImage::Format targetFormat);

// Byte with its bit order reversed.
extern Z_GUI_EXPORT const unsigned char (&zo_bitflip)[256];

// Ordered-dither thresholds; the 1-bit ditherer reads [x & 15][y & 15], the quantizer [y][x].
extern Z_GUI_EXPORT const unsigned int (&zo_orderedDitherMatrix)[16][16];

Z_GUI_EXPORT void zo_ditherTo1Bit(ZImageData *dest, const ZImageData *src,
                                  ZFlags<Zo::ImageConversionFlag> flags, bool fromAlpha);
Z_GUI_EXPORT void zo_quantizeToIndexed8(ZImageData *dest, const ZImageData *src,
                                        ZFlags<Zo::ImageConversionFlag> flags);

// Maps the colours of a 32-bit image through the application's gamma table; alpha becomes 255.
Z_GUI_EXPORT void zGamma_correct_back_to_linear_cs(ZImage *image);

#endif
