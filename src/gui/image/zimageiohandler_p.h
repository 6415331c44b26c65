#ifndef ZIMAGEIOHANDLER_P_H
#define ZIMAGEIOHANDLER_P_H

#include "gui/image/zimageiohandler.h"
#include "corelib/tools/zmap.h"
#include "corelib/tools/zset.h"

class ZFactoryLoader;

// Polymorphic so that a handler subclass may extend it.
class Z_GUI_EXPORT ZImageIOHandlerPrivate
{
    Z_DECLARE_PUBLIC(ZImageIOHandler)

public:
    explicit ZImageIOHandlerPrivate(ZImageIOHandler *z) : z_ptr(z) {}
    virtual ~ZImageIOHandlerPrivate();

    ZIODevice *device = nullptr;
    ZByteArray format;
    ZImageIOHandler *z_ptr;
};

// Plug-in loaders of the reading and the writing side, made on first use; null once
// destroyed at process exit.
Z_GUI_EXPORT ZFactoryLoader *zo_imageReaderLoader();
Z_GUI_EXPORT ZFactoryLoader *zo_imageWriterLoader();

// The plug-in index that lists key (exact case, lowest index first), or -1.
Z_GUI_EXPORT int zo_imagePluginIndex(const ZMultiMap<int, ZString> &keyMap, const ZByteArray &key);

Z_GUI_EXPORT void supportedPluginFormats(ZFactoryLoader *loader, ZImageIOPlugin::Capability cap,
                                         ZSet<ZByteArray> *result);
Z_GUI_EXPORT void supportedPluginMimeTypes(ZFactoryLoader *loader, ZImageIOPlugin::Capability cap,
                                           ZSet<ZByteArray> *result);

// The built-in formats; the order is the order of content probing.
struct ZBuiltinImageFormat
{
    const char *extension;
    const char *mimeType;
};
enum { ZBuiltinImageFormatCount = 7 };
extern const ZBuiltinImageFormat zo_builtinImageFormats[ZBuiltinImageFormatCount];

// The built-in handler chosen by a lower-case name ("png", "dib", "pbmraw", ...), or null.
ZImageIOHandler *zo_createBuiltinImageHandler(const ZByteArray &name);
// Runs the content probe of built-in format number; on success, the handler for it.
ZImageIOHandler *zo_probeBuiltinImageHandler(int number, ZIODevice *device);

#endif // ZIMAGEIOHANDLER_P_H
