#ifndef ZRESOURCE_P_H
#define ZRESOURCE_P_H

// Resource collections. Layout of one collection (all numbers big-endian):
//  1. Tree: 14-byte node records; node 0 is the root directory. Bytes 0-3 name offset,
//     4-5 flags (1 compressed, 2 directory); a directory has its child count (6-9) and first
//     child index (10-13), a file its country (6-7), language (8-9) and payload offset (10-13).
//     Children are sorted by name hash; locale variants of a file are equal-named siblings.
//  2. Names: length in UTF-16 units (2), zo_hash of the name (4), the name in UTF-16BE.
//  3. Payload: length N (4), then N bytes (zUncompress input for compressed files).
//  4. Collections registered at run time start with "zres", version 1 and the offsets of
//     the tree, payload and names (20 bytes); every read of such a collection is bounded by
//     its length, since its bytes come from outside.

#include "corelib/io/zresource.h"
#include "corelib/thread/zatomic.h"
#include "corelib/tools/zlist.h"

class Z_CORE_EXPORT ZResourceRoot
{
public:
    enum RootKind { BuiltinRoot = 0, FileRoot = 1, BufferRoot = 2 };
    enum NodeFlag { Compressed = 0x01, Directory = 0x02 };

    ZResourceRoot() = default;
    ZResourceRoot(const uchar *tree, const uchar *names, const uchar *payload)
    { setSource(tree, names, payload); }
    virtual ~ZResourceRoot();
    ZResourceRoot(const ZResourceRoot &) = delete;
    ZResourceRoot &operator=(const ZResourceRoot &) = delete;

    virtual ZString mountPath() const { return ZString(); }
    virtual RootKind rootKind() const { return BuiltinRoot; }

    bool operator==(const ZResourceRoot &other) const
    { return tree == other.tree && names == other.names && payload == other.payload; }

    // Node index of a cleaned absolute path (without ":"), or -1.
    int lookupNode(const ZString &path, ZLocale::Language language, ZLocale::Country country) const;
    int nodeFlags(int node) const;
    uint nodeHash(int node) const;
    ZString nodeName(int node) const;
    const uchar *nodeData(int node, zint64 *size) const;
    ZStringList nodeChildren(int node) const;
    bool isDirectory(int node) const { return nodeFlags(node) & Directory; }
    bool isCompressed(int node) const { return nodeFlags(node) & Compressed; }
    // Whether path names the mount path or a directory above it; next gets the segment below.
    bool coversMountPrefix(const ZString &path, ZString *next = nullptr) const;

    ZAtomicInt ref;

protected:
    void setSource(const uchar *t, const uchar *n, const uchar *p,
                   zuint64 tSize = ~zuint64(0), zuint64 nSize = ~zuint64(0), zuint64 pSize = ~zuint64(0))
    {
        tree = t; names = n; payload = p;
        treeSize = tSize; namesSize = nSize; payloadSize = pSize;
    }

private:
    // A node record, or null when it lies outside the tree.
    const uchar *node(zint64 index) const;
    bool childRange(int node, zint64 *first, zint64 *count) const;

    const uchar *tree = nullptr;
    const uchar *names = nullptr;
    const uchar *payload = nullptr;
    // Bytes readable behind each pointer; unbounded for compiled-in collections.
    zuint64 treeSize = 0, namesSize = 0, payloadSize = 0;
};

class Z_CORE_EXPORT ZDynamicBufferResourceRoot : public ZResourceRoot
{
public:
    explicit ZDynamicBufferResourceRoot(const ZString &mountPath) : root(mountPath) {}
    ZString mountPath() const override { return root; }
    RootKind rootKind() const override { return BufferRoot; }
    const uchar *mappingBuffer() const { return buffer; }
    // Checks the header; a length below 0 means unknown (the caller vouches for the bytes).
    bool attachBuffer(const uchar *data, zint64 length = -1);

protected:
    const uchar *buffer = nullptr;

private:
    ZString root;
};

class Z_CORE_EXPORT ZDynamicFileResourceRoot : public ZDynamicBufferResourceRoot
{
public:
    explicit ZDynamicFileResourceRoot(const ZString &mountPath) : ZDynamicBufferResourceRoot(mountPath) {}
    ~ZDynamicFileResourceRoot() override;
    RootKind rootKind() const override { return FileRoot; }
    ZString mappingFile() const { return fileName; }
    bool attachFile(const ZString &file);

private:
    ZString fileName;
    uchar *owned = nullptr;
};

class ZResourcePrivate
{
public:
    explicit ZResourcePrivate(ZResource *q) : q_ptr(q) {}
    ~ZResourcePrivate() { discardLookup(); }

    void ensureResolved() const;
    void ensureChildList() const;
    bool load(const ZString &file);
    void discardLookup();

    ZLocale::Language language = ZLocale::C;
    ZLocale::Country country = ZLocale::AnyCountry;
    ZString fileName;
    ZString absoluteFilePath;
    ZList<ZResourceRoot *> related;
    bool container = false;
    bool compressed = false;
    zint64 size = 0;
    const uchar *data = nullptr;
    ZStringList children;
    ZResource *q_ptr;
};

#endif // ZRESOURCE_P_H
