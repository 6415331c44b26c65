// Plug-in verification: a plug-in file carries a metadata block (the marker below, then
// a binary JSON document) that says which interface it implements, what keys it serves
// and which framework build it was made against. A file that is not loaded is checked by
// scanning its bytes for the last marker, so none of its code runs before it is accepted.

#include "corelib/io/zdebug.h"
#include "corelib/io/zfile.h"
#include "corelib/json/zjsonvalue.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/plugin/zlibrary_p.h"
#include "corelib/text/zbytearray.h"

#include <cerrno>
#include <cstring>

const char zoPluginMetaDataMarker[] = "ZOMETADATA  ";

namespace {

ZString trLibrary(const char *text)
{
    return ZCoreApplication::translate("ZLibrary", text);
}

zuint32 readLE32(const char *p)
{
    const uchar *u = reinterpret_cast<const uchar *>(p);
    return zuint32(u[0]) | zuint32(u[1]) << 8 | zuint32(u[2]) << 16 | zuint32(u[3]) << 24;
}

} // namespace

zint64 pluginVersionNumber(const ZJsonObject &metaData)
{
    const double d = metaData.value(ZString(ZLatin1String("version"))).toDouble();
    // Out of range (or NaN) is no version a plug-in can be built against.
    if (!(d > -9.2e18 && d < 9.2e18))
        return 0;
    return zint64(d);
}

namespace {

bool findPatternUnloaded(const ZString &fileName, ZLibraryPrivate *lib)
{
    ZFile file(fileName);
    if (!file.open(ZIODevice::ReadOnly)) {
        lib->errorString = file.errorString();
        if (pluginDebugEnabled())
            zWarning("%s: %s", ZFile::encodeName(fileName).constData(),
                     zo_error_string(errno).toLocal8Bit().constData());
        return false;
    }

    // The whole file: its size is 64-bit.
    const zint64 fileSize = file.size();
    const char *data = reinterpret_cast<const char *>(file.map(0, fileSize));
    ZByteArray bytes;
    zint64 length = fileSize;
    if (!data) {
        bytes = file.readAll();
        data = bytes.constData();
        length = bytes.size();
    }

    bool ret = false;
    const zint64 pos = scanForMarker(data, length, zoPluginMetaDataMarker,
                                     ZoPluginMetaDataMarkerSize);
    if (pos > 0) {
        const ZJsonDocument doc = ZLibraryPrivate::readRawMetaData(data + pos, length - pos);
        lib->metaData = doc.object();
        if (pluginDebugEnabled())
            zWarning("Found metadata in lib %s, metadata=\n%s\n",
                     fileName.toLocal8Bit().constData(), doc.toJson().constData());
        ret = !doc.isNull();
    }
    if (!ret)
        lib->errorString = trLibrary("Plugin verification data mismatch in '%1'").arg(fileName);
    file.close();
    return ret;
}

bool metaDataFromQuery(ZPluginMetaDataFunction query, ZLibraryPrivate *lib)
{
    if (!query)
        return false;
    const char *raw = query();
    if (!raw)
        return false;
    const ZJsonDocument doc = ZLibraryPrivate::readRawMetaData(raw, -1);
    if (doc.isNull())
        return false;
    lib->metaData = doc.object();
    return true;
}

} // namespace

zint64 scanForMarker(const char *data, zint64 length, const char *pattern, int patternLength)
{
    if (!data || !pattern || patternLength > length)
        return -1;
    // A rolling sum of signed bytes skips most full comparisons.
    int hp = 0;
    int hs = 0;
    for (int k = 0; k < patternLength; ++k) {
        hp += static_cast<signed char>(pattern[k]);
        hs += static_cast<signed char>(data[length - patternLength + k]);
    }
    zint64 i = length - patternLength;
    for (;;) {
        if (hs == hp && std::memcmp(data + i, pattern, size_t(patternLength)) == 0)
            return i;
        if (i == 0)
            return -1;
        --i;
        hs -= static_cast<signed char>(data[i + patternLength]);
        hs += static_cast<signed char>(data[i]);
    }
}

ZJsonDocument ZLibraryPrivate::readRawMetaData(const char *raw, zint64 available)
{
    // Marker, binary JSON header (8 bytes), then the root's size field.
    const zint64 headerEnd = ZoPluginMetaDataMarkerSize + 8 + 4;
    if (available >= 0 && available < headerEnd)
        return ZJsonDocument();
    const char *doc = raw + ZoPluginMetaDataMarkerSize;
    const zint64 size = zint64(readLE32(doc + 8)) + 8;
    if (available >= 0 && size > available - ZoPluginMetaDataMarkerSize)
        return ZJsonDocument();
    if (size > 0x7fffffff)
        return ZJsonDocument();
    return ZJsonDocument::fromBinaryData(ZByteArray(doc, int(size)));
}

bool ZLibraryPrivate::isPluginFile()
{
    if (pluginState == PluginUnverified)
        updatePluginState();
    return pluginState == PluginVerified;
}

void ZLibraryPrivate::updatePluginState()
{
    errorString.clear();
    if (pluginState != PluginUnverified)
        return;

    bool success = false;
    if (!pHnd) {
        success = findPatternUnloaded(fileName, this);
    } else {
        const ZPluginMetaDataFunction query = reinterpret_cast<ZPluginMetaDataFunction>(
            resolveSymbol("zo_plugin_query_metadata"));
        success = metaDataFromQuery(query, this);
    }

    if (!success) {
        if (errorString.isEmpty()) {
            if (fileName.isEmpty())
                errorString = trLibrary("The shared library was not found.");
            else
                errorString = trLibrary("The file '%1' is not a valid Zo plugin.").arg(fileName);
        }
        pluginState = PluginRejected;
        return;
    }

    pluginState = PluginRejected;
    const zuint32 v = zuint32(pluginVersionNumber(metaData));
    const bool debug = metaData.value(ZString(ZLatin1String("debug"))).toBool();
    const char *kind = debug ? "debug" : "release";
    if ((v & 0xff00) > (ZO_VERSION & 0xff00) || (v & 0xff0000) != (ZO_VERSION & 0xff0000)) {
        if (pluginDebugEnabled())
            zWarning("In %s:\n  Plugin uses incompatible Zo library (%d.%d.%d) [%s]",
                     ZFile::encodeName(fileName).constData(), int((v >> 16) & 0xff),
                     int((v >> 8) & 0xff), int(v & 0xff), kind);
        errorString = trLibrary("The plugin '%1' uses incompatible Zo library. (%2.%3.%4) [%5]")
                          .arg(fileName)
                          .arg((v >> 16) & 0xff)
                          .arg((v >> 8) & 0xff)
                          .arg(v & 0xff)
                          .arg(ZLatin1String(kind));
    } else if (!debug) {
        // The core library is always a debug build here.
        errorString = trLibrary("The plugin '%1' uses incompatible Zo library. (Cannot mix debug "
                                "and release libraries.)")
                          .arg(fileName);
    } else {
        pluginState = PluginVerified;
    }
}

bool ZLibraryPrivate::loadPlugin()
{
    if (instance) {
        libraryUnloadCount.ref();
        return true;
    }
    if (pluginState == PluginRejected)
        return false;
    if (load()) {
        instance = reinterpret_cast<ZPluginInstanceFunction>(resolveSymbol("zo_plugin_instance"));
        return instance != nullptr;
    }
    if (pluginDebugEnabled())
        zWarning() << "ZLibraryPrivate::loadPlugin failed on" << fileName << ":" << errorString;
    pluginState = PluginRejected;
    return false;
}
