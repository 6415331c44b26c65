#ifndef ZXPMHANDLER_P_H
#define ZXPMHANDLER_P_H

#include "gui/image/zimageiohandler.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"

class ZImage;

// X pixmaps: colour images kept as a C array of strings (values, colours, pixel rows).
class Z_GUI_EXPORT ZXpmHandler : public ZImageIOHandler
{
public:
    ZXpmHandler();

    bool canRead() const override;
    bool read(ZImage *image) override;
    bool write(const ZImage &image) override;

    ZByteArray name() const override;

    static bool canRead(ZIODevice *device);

    ZVariant option(ImageOption option) const override;
    void setOption(ImageOption option, const ZVariant &value) override;
    bool supportsOption(ImageOption option) const override;

private:
    bool readHeader();
    bool readImage(ZImage *image);

    enum State { Ready, ReadHeader, Error };
    State state;
    int width;
    int height;
    int ncols;
    int cpp;
    ZByteArray buffer;
    int index;
    ZString fileName;
};

// What the image constructor taking a compiled-in array calls.
Z_GUI_EXPORT bool read_xpm_array(const char *const *source, ZImage &image);
// The body reader shared by the device and array forms; one of device and source is set.
Z_GUI_EXPORT bool read_xpm_body(ZIODevice *device, const char *const *source, int &index, ZByteArray &buffer,
                   int cpp, int ncols, int w, int h, ZImage &image);

struct ZXpmColorName
{
    unsigned int value; // RGB, alpha 0
    char name[21];
};
// Generated from the X colour database, sorted by the byte order of the names.
extern const ZXpmColorName zxpm_color_names[];
extern const int zxpm_color_name_count;

#endif // ZXPMHANDLER_P_H
