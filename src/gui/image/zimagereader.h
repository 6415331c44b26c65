#ifndef ZIMAGEREADER_H
#define ZIMAGEREADER_H

// Reads images from a device or a named file through the handler that the suffix, the
// format name or the data selects; completes the clipping and scaling the handler skips.
#include "gui/kernel/zguiglobal.h"
#include "gui/image/zimage.h"
#include "gui/image/zimageiohandler.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"
#include "corelib/tools/zlist.h"
#include "corelib/tools/zrect.h"
#include "corelib/tools/zsize.h"

class ZColor;
class ZIODevice;
class ZStringList;
class ZImageReaderPrivate;

class Z_GUI_EXPORT ZImageReader
{
public:
    enum ImageReaderError {
        UnknownError = 0,
        FileNotFoundError = 1,
        DeviceError = 2,
        UnsupportedFormatError = 3,
        InvalidDataError = 4
    };

    ZImageReader();
    explicit ZImageReader(ZIODevice *device, const ZByteArray &format = ZByteArray());
    explicit ZImageReader(const ZString &fileName, const ZByteArray &format = ZByteArray());
    ~ZImageReader();

    void setFormat(const ZByteArray &format);
    ZByteArray format() const;

    void setAutoDetectImageFormat(bool enabled);
    bool autoDetectImageFormat() const;
    void setDecideFormatFromContent(bool ignored);
    bool decideFormatFromContent() const;

    void setDevice(ZIODevice *device);
    ZIODevice *device() const;
    void setFileName(const ZString &fileName);
    ZString fileName() const;

    ZSize size() const;
    ZImage::Format imageFormat() const;
    ZStringList textKeys() const;
    ZString text(const ZString &key) const;

    void setClipRect(const ZRect &rect);
    ZRect clipRect() const;
    void setScaledSize(const ZSize &size);
    ZSize scaledSize() const;
    void setQuality(int quality);
    int quality() const;
    void setScaledClipRect(const ZRect &rect);
    ZRect scaledClipRect() const;
    void setBackgroundColor(const ZColor &color);
    ZColor backgroundColor() const;
    bool supportsAnimation() const;

    bool canRead() const;
    ZImage read();
    bool read(ZImage *image);

    bool jumpToNextImage();
    bool jumpToImage(int imageNumber);
    int loopCount() const;
    int imageCount() const;
    int nextImageDelay() const;
    int currentImageNumber() const;
    ZRect currentImageRect() const;

    ImageReaderError error() const;
    ZString errorString() const;

    bool supportsOption(ZImageIOHandler::ImageOption option) const;

    static ZByteArray imageFormat(const ZString &fileName);
    static ZByteArray imageFormat(ZIODevice *device);
    static ZList<ZByteArray> supportedImageFormats();
    static ZList<ZByteArray> supportedMimeTypes();

private:
    ZImageReader(const ZImageReader &) = delete;
    ZImageReader &operator=(const ZImageReader &) = delete;
    ZImageReaderPrivate *d;
};

#endif // ZIMAGEREADER_H
