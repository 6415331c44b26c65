#ifndef ZPNGHANDLER_PRIV_P_H
#define ZPNGHANDLER_PRIV_P_H

#include "gui/image/zimage.h"
#include "corelib/text/zstring.h"
#include "corelib/text/zstringlist.h"
#include "corelib/tools/zsize.h"

#include <png.h>

class ZPngHandler;

void zo_png_warning(png_structp png, png_const_charp message);

class ZPngHandlerPrivate
{
public:
    enum State { Ready, ReadHeader, ReadingEnd, Error };

    explicit ZPngHandlerPrivate(ZPngHandler *owner);
    ~ZPngHandlerPrivate();

    bool readHeader();
    bool setupDecoding(ZImage *image);
    bool readScaled(ZImage *image);
    bool readImage(ZImage *image);
    void collectTexts(png_infop from);
    ZImage::Format detectFormat() const;
    void destroyStructs();
    void releaseRows();

    float gamma;
    int quality;
    ZString description;
    ZSize scaledSize;
    ZStringList readTexts;

    png_structp png;
    png_infop info;
    png_infop endInfo;

    png_bytep *rowPointers;
    zuint32 *accRow;
    uchar *inRow;
    uchar *outRow;

    // Where the next chunk header starts, counted from the signature.
    zint64 streamOffset;
    zint64 nextChunk;

    int state;
    ZPngHandler *handler;
    bool scaledRead;
};

#endif
