#ifndef ZIMAGEWRITER_H
#define ZIMAGEWRITER_H

// Writes an image to a device or a named file in a format given by name or by suffix.
#include "gui/kernel/zguiglobal.h"
#include "gui/image/zimageiohandler.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"
#include "corelib/tools/zlist.h"

class ZImage;
class ZIODevice;
class ZImageWriterPrivate;

class Z_GUI_EXPORT ZImageWriter
{
public:
    // Numbered apart from the reader's errors.
    enum ImageWriterError { UnknownError = 0, DeviceError = 1, UnsupportedFormatError = 2 };

    ZImageWriter();
    explicit ZImageWriter(ZIODevice *device, const ZByteArray &format);
    explicit ZImageWriter(const ZString &fileName, const ZByteArray &format = ZByteArray());
    ~ZImageWriter();

    void setFormat(const ZByteArray &format);
    ZByteArray format() const;

    void setDevice(ZIODevice *device);
    ZIODevice *device() const;
    void setFileName(const ZString &fileName);
    ZString fileName() const;

    void setQuality(int quality);
    int quality() const;
    void setCompression(int compression);
    int compression() const;
    void setGamma(float gamma);
    float gamma() const;
    void setDescription(const ZString &description);
    ZString description() const;
    void setText(const ZString &key, const ZString &text);

    bool canWrite() const;
    bool write(const ZImage &image);

    ImageWriterError error() const;
    ZString errorString() const;

    bool supportsOption(ZImageIOHandler::ImageOption option) const;

    static ZList<ZByteArray> supportedImageFormats();
    static ZList<ZByteArray> supportedMimeTypes();

private:
    ZImageWriter(const ZImageWriter &) = delete;
    ZImageWriter &operator=(const ZImageWriter &) = delete;
    ZImageWriterPrivate *d;
};

#endif // ZIMAGEWRITER_H
