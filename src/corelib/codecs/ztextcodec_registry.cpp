#include "corelib/codecs/ztextcodec.h"
#include "corelib/codecs/ztextcodec_p.h"
#include "corelib/codecs/zbig5codec_p.h"
#include "corelib/codecs/zeucjpcodec_p.h"
#include "corelib/codecs/zgb18030codec_p.h"
#include "corelib/codecs/zisciicodec_p.h"
#include "corelib/codecs/zjiscodec_p.h"
#include "corelib/codecs/zkrcodec_p.h"
#include "corelib/codecs/zlatincodec_p.h"
#include "corelib/codecs/zsimplecodec_p.h"
#include "corelib/codecs/zsjiscodec_p.h"
#include "corelib/codecs/ztsciicodec_p.h"
#include "corelib/codecs/zutfcodec_p.h"
#include "corelib/global/zglobalstatic.h"
#include "corelib/kernel/zcoreprocessdata_p.h"

Z_GLOBAL_STATIC_WITH_ARGS(ZMutex, registryMutex, (ZMutex::Recursive))

ZMutex *zTextCodecRegistryMutex()
{
    return registryMutex();
}

static inline bool isAlnum(uchar c)
{
    const uchar l = c | 0x20;
    return (l >= 'a' && l <= 'z') || (c >= '0' && c <= '9');
}

static inline uchar folded(uchar c)
{
    return (c >= 'A' && c <= 'Z') ? uchar(c | 0x20) : c;
}

bool zTextCodecNameMatch(const ZByteArray &a, const ZByteArray &b)
{
    if (zstricmp(a.constData(), b.constData()) == 0)
        return true;

    // Punctuation and spaces carry no meaning in encoding names: "utf8", "Utf_8" and
    // "UTF-8" are one name. Digits still count, so "ISO-8859-11" is not "ISO-8859-1".
    const uchar *pa = reinterpret_cast<const uchar *>(a.constData());
    const uchar *ea = pa + a.size();
    const uchar *pb = reinterpret_cast<const uchar *>(b.constData());
    const uchar *eb = pb + b.size();
    for (; pa != ea; ++pa) {
        if (!isAlnum(*pa))
            continue;
        while (pb != eb && !isAlnum(*pb))
            ++pb;
        if (pb == eb || folded(*pa) != folded(*pb))
            return false;
        ++pb;
    }
    while (pb != eb && !isAlnum(*pb))
        ++pb;
    return pb == eb;
}

// Creates the built-in codecs unless the list already holds codecs. Each constructor
// puts its codec at the front, so the last one made (UTF-8) is found first. Called with
// the registry mutex held.
static void setupBuiltInCodecs(ZCoreProcessData *data)
{
    if (!data->allCodecs.isEmpty())
        return;
    // The built-in codecs in their creation order; each goes to the front of the list.
    (void)new ZTsciiCodec;
    for (int script = 0; script < ZIsciiCodec::ScriptCount; ++script)
        (void)new ZIsciiCodec(script);
    for (int row = 0; row < ZSimpleCodecRowCount; ++row)
        (void)new ZSimpleTextCodec(row);
    (void)new ZGb18030Codec;
    (void)new ZGbkCodec;
    (void)new ZGb2312Codec;
    (void)new ZEucJpCodec;
    (void)new ZJisCodec;
    (void)new ZSjisCodec;
    (void)new ZEucKrCodec;
    (void)new ZCP949Codec;
    (void)new ZBig5Codec;
    (void)new ZBig5hkscsCodec;
    (void)new ZUtf16Codec;
    (void)new ZUtf16BECodec;
    (void)new ZUtf16LECodec;
    (void)new ZUtf32Codec;
    (void)new ZUtf32BECodec;
    (void)new ZUtf32LECodec;
    (void)new ZLatin15Codec;
    (void)new ZLatin1Codec;
    (void)new ZUtf8Codec;
}

ZTextCodec *ZTextCodec::codecForName(const ZByteArray &name)
{
    if (name.isEmpty())
        return nullptr;
    ZMutexLocker locker(zTextCodecRegistryMutex());
    ZCoreProcessData *data = ZCoreProcessData::instance();
    if (!data)
        return nullptr;
    setupBuiltInCodecs(data);

    const auto cached = data->codecCache.constFind(name);
    if (cached != data->codecCache.constEnd())
        return cached.value();

    for (ZTextCodec *codec : data->allCodecs) {
        bool found = zTextCodecNameMatch(codec->name(), name);
        if (!found) {
            const ZList<ZByteArray> aliases = codec->aliases();
            for (const ZByteArray &alias : aliases) {
                if (zTextCodecNameMatch(alias, name)) {
                    found = true;
                    break;
                }
            }
        }
        if (found) {
            data->codecCache.insert(name, codec);
            return codec;
        }
    }
    return nullptr;
}

ZTextCodec *ZTextCodec::codecForName(const char *name)
{
    return codecForName(ZByteArray(name));
}

ZTextCodec *ZTextCodec::codecForMib(int mib)
{
    ZMutexLocker locker(zTextCodecRegistryMutex());
    ZCoreProcessData *data = ZCoreProcessData::instance();
    if (!data)
        return nullptr;
    setupBuiltInCodecs(data);

    // Shares the cache with names; the prefix keeps the two kinds of key apart in practice.
    ZByteArray key("MIB: ");
    key.append(ZByteArray::number(mib));
    const auto cached = data->codecCache.constFind(key);
    if (cached != data->codecCache.constEnd())
        return cached.value();

    for (ZTextCodec *codec : data->allCodecs) {
        if (codec->mib() == mib) {
            data->codecCache.insert(key, codec);
            return codec;
        }
    }
    return nullptr;
}

ZList<ZByteArray> ZTextCodec::availableCodecs()
{
    ZList<ZByteArray> names;
    ZMutexLocker locker(zTextCodecRegistryMutex());
    ZCoreProcessData *data = ZCoreProcessData::instance();
    if (!data)
        return names;
    setupBuiltInCodecs(data);
    for (ZTextCodec *codec : data->allCodecs) {
        names.append(codec->name());
        names.append(codec->aliases());
    }
    return names;
}

ZList<int> ZTextCodec::availableMibs()
{
    ZList<int> mibs;
    ZMutexLocker locker(zTextCodecRegistryMutex());
    ZCoreProcessData *data = ZCoreProcessData::instance();
    if (!data)
        return mibs;
    setupBuiltInCodecs(data);
    for (ZTextCodec *codec : data->allCodecs)
        mibs.append(codec->mib());
    return mibs;
}

// The local 8-bit encoding of this build is UTF-8. A codec the application registers
// under the name "System" still takes precedence.
static ZTextCodec *setupLocaleCodec(ZCoreProcessData *data)
{
    {
        ZMutexLocker locker(zTextCodecRegistryMutex());
        setupBuiltInCodecs(data);
    }
    ZTextCodec *codec = ZTextCodec::codecForName("System");
    if (!codec)
        codec = ZTextCodec::codecForName("UTF-8");
    // Threads choosing at once store the same result, so no lock is needed here.
    data->localeCodec.storeRelease(codec);
    return codec;
}

ZTextCodec *ZTextCodec::codecForLocale()
{
    ZCoreProcessData *data = ZCoreProcessData::instance();
    if (!data)
        return nullptr;
    if (ZTextCodec *codec = data->localeCodec.loadAcquire())
        return codec;
    return setupLocaleCodec(data);
}

void ZTextCodec::setCodecForLocale(ZTextCodec *c)
{
    if (ZCoreProcessData *data = ZCoreProcessData::instance())
        data->localeCodec.storeRelease(c);
}

ZTextCodec *ZTextCodec::codecForTr()
{
    return codecForMib(106);
}

ZTextCodec *ZTextCodec::codecForUtfText(const ZByteArray &ba, ZTextCodec *defaultCodec)
{
    const int n = ba.size();
    const uchar *p = reinterpret_cast<const uchar *>(ba.constData());
    // The UTF-32LE mark starts with the UTF-16LE one, so the longer marks go first.
    if (n >= 4) {
        if (p[0] == 0x00 && p[1] == 0x00 && p[2] == 0xFE && p[3] == 0xFF)
            return codecForMib(1018);
        if (p[0] == 0xFF && p[1] == 0xFE && p[2] == 0x00 && p[3] == 0x00)
            return codecForMib(1019);
    }
    if (n < 2)
        return defaultCodec;
    if (p[0] == 0xFE && p[1] == 0xFF)
        return codecForMib(1013);
    if (p[0] == 0xFF && p[1] == 0xFE)
        return codecForMib(1014);
    if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        return codecForMib(106);
    return defaultCodec;
}

ZTextCodec *ZTextCodec::codecForUtfText(const ZByteArray &ba)
{
    return codecForUtfText(ba, codecForMib(4));
}

ZTextCodec *ZTextCodec::codecForHtml(const ZByteArray &ba, ZTextCodec *defaultCodec)
{
    if (ZTextCodec *c = codecForUtfText(ba, nullptr))
        return c;

    // Only the head of the document is searched for the declaration.
    const ZByteArray header = ba.left(512).toLower();
    int pos = header.indexOf("meta ");
    if (pos == -1)
        return defaultCodec;
    pos = header.indexOf("charset=", pos);
    if (pos == -1)
        return defaultCodec;
    const int start = pos + int(sizeof("charset=") - 1);

    // The first byte of the name is never its end, so a quote right after "=" opens it;
    // the name matching then skips that quote.
    int end = -1;
    for (int i = start + 1; i < header.size(); ++i) {
        const char c = header.at(i);
        if (c == '"' || c == '\'' || c == '>') {
            end = i;
            break;
        }
    }
    if (end == -1)
        return defaultCodec;
    ZTextCodec *c = codecForName(header.mid(start, end - start));
    return c ? c : defaultCodec;
}

ZTextCodec *ZTextCodec::codecForHtml(const ZByteArray &ba)
{
    return codecForHtml(ba, codecForName("ISO-8859-1"));
}
