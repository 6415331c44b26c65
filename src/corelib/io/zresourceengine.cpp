#include "corelib/io/zresourceengine_p.h"

#include "corelib/global/zlogging.h"

#include <string.h>

namespace {
ZAbstractFileEngine *createResourceEngine(const ZString &path)
{
    return new ZResourceFileEngine(path);
}

// Puts ":" names in the hands of this engine as soon as the library is loaded.
struct ResourceEngineInstaller {
    ResourceEngineInstaller() { zo_setResourceEngineFactory(createResourceEngine); }
} resourceEngineInstaller;
} // namespace

void ZResourceFileEnginePrivate::renewCopy()
{
    uncompressed.clear();
    if (resource.isCompressed() && resource.size() != 0)
        uncompressed = zUncompress(resource.data(), int(resource.size()));
}

ZResourceFileEngine::ZResourceFileEngine(const ZString &path)
    : ZAbstractFileEngine(*new ZResourceFileEnginePrivate)
{
    Z_D(ZResourceFileEngine);
    d->resource.setFileName(path);
    d->renewCopy();
}

ZResourceFileEngine::~ZResourceFileEngine() = default;

void ZResourceFileEngine::setFileName(const ZString &file)
{
    Z_D(ZResourceFileEngine);
    d->resource.setFileName(file);
    d->renewCopy();
}

bool ZResourceFileEngine::open(ZIODevice::OpenMode openMode)
{
    Z_D(ZResourceFileEngine);
    if (d->resource.fileName().isEmpty()) {
        zWarning("ZResourceFileEngine::open: Missing file name");
        return false;
    }
    if (openMode & ZIODevice::WriteOnly)
        return false;
    return d->resource.isValid();
}

bool ZResourceFileEngine::close()
{
    Z_D(ZResourceFileEngine);
    d->offset = 0;
    return true;
}

bool ZResourceFileEngine::flush() { return true; }

zint64 ZResourceFileEngine::size() const
{
    Z_D(const ZResourceFileEngine);
    return d->readableSize();
}

zint64 ZResourceFileEngine::pos() const
{
    Z_D(const ZResourceFileEngine);
    return d->offset;
}

bool ZResourceFileEngine::seek(zint64 pos)
{
    Z_D(ZResourceFileEngine);
    if (!d->resource.isValid() || pos > d->readableSize())
        return false;
    d->offset = pos;
    return true;
}

bool ZResourceFileEngine::atEnd() const
{
    Z_D(const ZResourceFileEngine);
    if (!d->resource.isValid())
        return true;
    return d->offset == d->readableSize();
}

zint64 ZResourceFileEngine::read(char *data, zint64 maxlen)
{
    Z_D(ZResourceFileEngine);
    zint64 len = maxlen;
    const zint64 available = d->readableSize() - d->offset;
    if (len > available)
        len = available;
    if (len <= 0)
        return 0;
    memcpy(data, d->bytes() + d->offset, size_t(len));
    d->offset += len;
    return len;
}

zint64 ZResourceFileEngine::write(const char *, zint64) { return -1; }
bool ZResourceFileEngine::isSequential() const { return false; }
bool ZResourceFileEngine::remove() { return false; }
bool ZResourceFileEngine::copy(const ZString &) { return false; }
bool ZResourceFileEngine::rename(const ZString &) { return false; }
bool ZResourceFileEngine::link(const ZString &) { return false; }
bool ZResourceFileEngine::mkdir(const ZString &, bool) const { return false; }
bool ZResourceFileEngine::rmdir(const ZString &, bool) const { return false; }
bool ZResourceFileEngine::setSize(zint64) { return false; }
bool ZResourceFileEngine::setPermissions(uint) { return false; }
bool ZResourceFileEngine::caseSensitive() const { return true; }
bool ZResourceFileEngine::isRelativePath() const { return false; }
uint ZResourceFileEngine::ownerId(FileOwner) const { return uint(-2); }
ZString ZResourceFileEngine::owner(FileOwner) const { return ZString(); }

ZAbstractFileEngine::FileFlags ZResourceFileEngine::fileFlags(FileFlags type) const
{
    Z_D(const ZResourceFileEngine);
    FileFlags flags;
    if (!d->resource.isValid())
        return flags;
    if (type & PermissionBits)
        flags |= FileFlags(OwnerRead | UserRead | GroupRead | OtherRead);
    if (type & TypeBits)
        flags |= d->resource.isDir() ? IsDirectory : IsFile;
    if (type & StateBits) {
        flags |= DoesExist;
        if (d->resource.absoluteFilePath() == ZLatin1String(":/"))
            flags |= IsRoot;
    }
    return flags;
}

static ZString directoryOf(const ZString &path)
{
    const int slash = path.lastIndexOf(ZLatin1Char('/'));
    if (slash == -1)
        return ZString(ZLatin1String(":"));
    if (slash <= 1)
        return ZString(ZLatin1String(":/"));
    return path.left(slash);
}

ZString ZResourceFileEngine::fileName(FileName file) const
{
    Z_D(const ZResourceFileEngine);
    const ZString name = d->resource.fileName();
    switch (file) {
    case NameOnly: {
        const int slash = name.lastIndexOf(ZLatin1Char('/'));
        return slash == -1 ? name : name.mid(slash + 1);
    }
    case DirectoryPart:
        return directoryOf(name);
    case AbsoluteDirectory:
        return directoryOf(d->resource.absoluteFilePath());
    case CanonicalForm:
        return d->resource.absoluteFilePath();
    case CanonicalDirectory: {
        const ZString absolute = d->resource.absoluteFilePath();
        const int slash = absolute.lastIndexOf(ZLatin1Char('/'));
        return slash == -1 ? absolute : absolute.left(slash);
    }
    default:
        return name;
    }
}

bool ZResourceFileEngine::extension(Extension extension, const ExtensionOption *option, ExtensionReturn *output)
{
    Z_D(ZResourceFileEngine);
    if (extension == MappingExtension) {
        const MappingOption *map = static_cast<const MappingOption *>(option);
        MappingReturn *result = static_cast<MappingReturn *>(output);
        result->address = nullptr;
        if (map->offset < 0 || map->size <= 0 || !d->resource.isValid()
            || map->size > d->readableSize() - map->offset) {
            setError(ZFileDevice::UnspecifiedFailure, ZString());
            return false;
        }
        // Nothing is allocated: the address lies in bytes the engine keeps.
        result->address = const_cast<uchar *>(d->bytes()) + map->offset;
        return true;
    }
    return extension == UnMapExtension;
}

bool ZResourceFileEngine::supportsExtension(Extension extension) const
{
    return extension == MappingExtension || extension == UnMapExtension;
}

ZAbstractFileEngine::Iterator *ZResourceFileEngine::beginEntryList(ZDir::Filters filters,
                                                                   const ZStringList &filterNames)
{
    return new ZResourceFileEngineIterator(filters, filterNames);
}

ZAbstractFileEngine::Iterator *ZResourceFileEngine::endEntryList() { return nullptr; }
