#include "corelib/io/zfileselector.h"
#include "corelib/io/zfileselector_p.h"

#include "corelib/io/zfileinfo.h"
#include "corelib/io/zurl.h"
#include "corelib/text/zbytearray.h"
#include "corelib/thread/zmutex.h"

namespace {

struct SharedSelectors
{
    ZMutex mutex;
    ZStringList staticSelectors;
    ZStringList preloadedStatics;
};

SharedSelectors &sharedSelectors()
{
    static SharedSelectors data;
    return data;
}

// The name of the system locale as the C library's variables give it ("de_DE" of
// "de_DE.UTF-8@euro"); "C" when none is set.
ZString systemLocaleName()
{
    static const char *const variables[] = { "LC_ALL", "LC_MESSAGES", "LANG" };
    for (const char *variable : variables) {
        ZByteArray value = zgetenv(variable);
        if (value.isEmpty())
            continue;
        const int cut = value.indexOf('.') >= 0 ? value.indexOf('.') : value.indexOf('@');
        if (cut >= 0)
            value.truncate(cut);
        if (value.isEmpty() || value == "POSIX")
            return ZLatin1String("C");
        return ZString::fromLatin1(value);
    }
    return ZLatin1String("C");
}

void fillStatics(SharedSelectors &shared)
{
    const ZString fromEnv = ZString::fromLatin1(zgetenv("ZO_FILE_SELECTORS"));
    shared.staticSelectors += fromEnv.split(ZLatin1Char(','), ZString::DropEmptySegments);
    if (!zEnvironmentVariableIsEmpty("ZO_NO_BUILTIN_SELECTORS"))
        return;
    shared.staticSelectors += shared.preloadedStatics;
    shared.staticSelectors.append(systemLocaleName());
    shared.staticSelectors.append(ZLatin1String("unix"));
    shared.staticSelectors.append(ZLatin1String("linux"));
}

// Existence goes through the file engines, so resource paths (":/...") select too.
bool isFolder(const ZString &path)
{
    return ZFileInfo(path).isDir();
}

bool exists(const ZString &path)
{
    return ZFileInfo::exists(path);
}

// Depth first: the first selector whose folder exists wins, and a branch whose folders
// do not hold the file falls back to the level above.
ZString search(const ZString &base, const ZString &fileName, const ZStringList &selectors)
{
    for (const ZString &selector : selectors) {
        const ZString folder = base + ZLatin1Char('+') + selector + ZLatin1Char('/');
        if (!isFolder(folder))
            continue;
        ZStringList rest = selectors;
        rest.removeAll(selector);
        const ZString found = search(folder, fileName, rest);
        if (!found.isEmpty())
            return found;
    }
    const ZString candidate = base + fileName;
    return exists(candidate) ? candidate : ZString();
}

} // namespace

void ZFileSelectorPrivate::addStatics(const ZStringList &statics)
{
    SharedSelectors &shared = sharedSelectors();
    ZMutexLocker locker(&shared.mutex);
    shared.preloadedStatics += statics;
}

ZFileSelector::ZFileSelector(ZObject *parent) : ZObject(*new ZFileSelectorPrivate, parent) {}

ZFileSelector::~ZFileSelector() {}

ZString ZFileSelector::select(const ZString &filePath) const
{
    if (!exists(filePath))
        return filePath;
    const int slash = filePath.lastIndexOf(ZLatin1Char('/'));
    const ZString base = filePath.left(slash + 1);
    const ZString fileName = filePath.mid(slash + 1);
    const ZString found = search(base, fileName, allSelectors());
    return found.isEmpty() ? filePath : found;
}

ZUrl ZFileSelector::select(const ZUrl &filePath) const
{
    if (filePath.scheme() == ZLatin1String("zrc")) {
        const ZString selected =
                select(ZLatin1Char(':') + filePath.path(ZUrl::FullyDecoded));
        ZUrl ret(filePath);
        ret.setPath(selected.mid(1), ZUrl::DecodedMode);
        return ret;
    }
    if (filePath.isLocalFile())
        return ZUrl::fromLocalFile(select(filePath.toLocalFile()));
    return filePath;
}

ZStringList ZFileSelector::extraSelectors() const
{
    Z_D(const ZFileSelector);
    return d->extras;
}

void ZFileSelector::setExtraSelectors(const ZStringList &list)
{
    Z_D(ZFileSelector);
    d->extras = list;
}

ZStringList ZFileSelector::allSelectors() const
{
    Z_D(const ZFileSelector);
    SharedSelectors &shared = sharedSelectors();
    ZMutexLocker locker(&shared.mutex);
    if (shared.staticSelectors.isEmpty())
        fillStatics(shared);
    return d->extras + shared.staticSelectors;
}
