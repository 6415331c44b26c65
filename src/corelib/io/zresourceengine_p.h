#ifndef ZRESOURCEENGINE_P_H
#define ZRESOURCEENGINE_P_H

// The file engine of ":" names: read-only access to resources through one ZResource.
// Uncompressed resources are served from the collection's own bytes; compressed ones are
// unpacked once per engine, when it gets its name.

#include "corelib/io/zabstractfileengine.h"
#include "corelib/io/zabstractfileengine_p.h"
#include "corelib/io/zresource.h"
#include "corelib/text/zbytearray.h"

class ZResourceFileEnginePrivate;

class Z_CORE_EXPORT ZResourceFileEngine : public ZAbstractFileEngine
{
    Z_DECLARE_PRIVATE(ZResourceFileEngine)

public:
    explicit ZResourceFileEngine(const ZString &path);
    ~ZResourceFileEngine() override;

    bool open(ZIODevice::OpenMode openMode) override;
    bool close() override;
    bool flush() override;
    zint64 size() const override;
    zint64 pos() const override;
    bool seek(zint64 pos) override;
    bool isSequential() const override;
    bool remove() override;
    bool copy(const ZString &newName) override;
    bool rename(const ZString &newName) override;
    bool link(const ZString &newName) override;
    bool mkdir(const ZString &dirName, bool createParentDirectories) const override;
    bool rmdir(const ZString &dirName, bool recurseParentDirectories) const override;
    bool setSize(zint64 size) override;
    bool caseSensitive() const override;
    bool isRelativePath() const override;
    FileFlags fileFlags(FileFlags type = FileFlags(AllFileInfo)) const override;
    bool setPermissions(uint perms) override;
    ZString fileName(FileName file = PlainName) const override;
    uint ownerId(FileOwner) const override;
    ZString owner(FileOwner) const override;
    void setFileName(const ZString &file) override;
    Iterator *beginEntryList(ZDir::Filters filters, const ZStringList &filterNames) override;
    Iterator *endEntryList() override;
    zint64 read(char *data, zint64 maxlen) override;
    zint64 write(const char *data, zint64 len) override;
    bool extension(Extension extension, const ExtensionOption *option = nullptr,
                   ExtensionReturn *output = nullptr) override;
    bool supportsExtension(Extension extension) const override;

    bool atEnd() const;
};

class ZResourceFileEnginePrivate : public ZAbstractFileEnginePrivate
{
public:
    zint64 offset = 0;
    ZResource resource;
    ZByteArray uncompressed;

    // The bytes served: the unpacked copy or the collection's own.
    const uchar *bytes() const
    {
        return resource.isCompressed() ? reinterpret_cast<const uchar *>(uncompressed.constData())
                                       : resource.data();
    }
    zint64 readableSize() const
    {
        if (!resource.isValid())
            return 0;
        return resource.isCompressed() ? zint64(uncompressed.size()) : resource.size();
    }
    void renewCopy();
};

#endif // ZRESOURCEENGINE_P_H
