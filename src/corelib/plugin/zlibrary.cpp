#include "corelib/plugin/zlibrary.h"

#include "corelib/plugin/zlibrary_p.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"
#include "platform/dynamiclibrary.h"

ZStringList ZLibraryPrivate::candidateFileNames(const ZString &fileName, const ZString &version)
{
    ZStringList names;
    if (fileName.isEmpty())
        return names;
    const int slash = fileName.lastIndexOf(ZLatin1Char('/'));
    const ZString dir = fileName.left(slash + 1);
    const ZString base = fileName.mid(slash + 1);
    ZString suffix = ZString(ZLatin1String(".so"));
    if (!version.isEmpty()) {
        suffix += ZLatin1Char('.');
        suffix += version;
    }
    if (!base.startsWith(ZLatin1String("lib")))
        names.append(dir + ZString(ZLatin1String("lib")) + base + suffix);
    names.append(dir + base + suffix);
    if (fileName.startsWith(ZLatin1Char('/')))
        names.prepend(fileName);
    else
        names.append(fileName);
    return names;
}

ZFunctionPointer ZLibrary::resolve(const ZString &fileName, int verNum, const char *symbol)
{
    const ZString version = verNum >= 0 ? ZString::number(verNum) : ZString();
    const ZStringList names = ZLibraryPrivate::candidateFileNames(fileName, version);
    for (const ZString &name : names) {
        void *handle = nullptr;
        const zp::LoadResult result = zp::loadLibrary(name.toLocal8Bit().constData(), &handle);
        if (result == zp::LoadResult::Loaded) {
            // Deliberately not freed: callers keep the address for the life of the process.
            return reinterpret_cast<ZFunctionPointer>(zp::resolveSymbol(handle, symbol));
        }
        if (result == zp::LoadResult::Failed)
            break;
    }
    return nullptr;
}
