#include "network/kernel/zurlinfo.h"

#include "corelib/io/zdir.h"
#include "corelib/io/zfileinfo.h"
#include "corelib/io/zurl.h"

class ZUrlInfoPrivate
{
public:
    ZString name;
    int permissions = 0;
    ZString owner;
    ZString group;
    zint64 size = 0;
    ZDateTime lastModified;
    ZDateTime lastRead;
    bool isDir = false;
    bool isFile = true;
    bool isSymLink = false;
    bool isWritable = true;
    bool isReadable = true;
    bool isExecutable = false;

    bool operator==(const ZUrlInfoPrivate &o) const
    {
        return name == o.name && permissions == o.permissions && owner == o.owner && group == o.group
            && size == o.size && lastModified == o.lastModified && lastRead == o.lastRead && isDir == o.isDir
            && isFile == o.isFile && isSymLink == o.isSymLink && isWritable == o.isWritable
            && isReadable == o.isReadable && isExecutable == o.isExecutable;
    }
};

static ZUrlInfoPrivate *makeRecord(const ZString &name, int permissions, const ZString &owner, const ZString &group,
                                   zint64 size, const ZDateTime &lastModified, const ZDateTime &lastRead, bool isDir,
                                   bool isFile, bool isSymLink, bool isWritable, bool isReadable, bool isExecutable)
{
    ZUrlInfoPrivate *d = new ZUrlInfoPrivate;
    d->name = name;
    d->permissions = permissions;
    d->owner = owner;
    d->group = group;
    d->size = size;
    d->lastModified = lastModified;
    d->lastRead = lastRead;
    d->isDir = isDir;
    d->isFile = isFile;
    d->isSymLink = isSymLink;
    d->isWritable = isWritable;
    d->isReadable = isReadable;
    d->isExecutable = isExecutable;
    return d;
}

ZUrlInfo::ZUrlInfo()
    : d(nullptr)
{
}

ZUrlInfo::ZUrlInfo(const ZUrlInfo &ui)
    : d(ui.d ? new ZUrlInfoPrivate(*ui.d) : nullptr)
{
}

ZUrlInfo::ZUrlInfo(const ZString &name, int permissions, const ZString &owner, const ZString &group, zint64 size,
                   const ZDateTime &lastModified, const ZDateTime &lastRead, bool isDir, bool isFile,
                   bool isSymLink, bool isWritable, bool isReadable, bool isExecutable)
    : d(makeRecord(name, permissions, owner, group, size, lastModified, lastRead, isDir, isFile, isSymLink,
                   isWritable, isReadable, isExecutable))
{
}

ZUrlInfo::ZUrlInfo(const ZUrl &url, int permissions, const ZString &owner, const ZString &group, zint64 size,
                   const ZDateTime &lastModified, const ZDateTime &lastRead, bool isDir, bool isFile,
                   bool isSymLink, bool isWritable, bool isReadable, bool isExecutable)
    : d(makeRecord(ZFileInfo(url.path(ZUrl::FullyDecoded)).fileName(), permissions, owner, group, size,
                   lastModified, lastRead, isDir, isFile, isSymLink, isWritable, isReadable, isExecutable))
{
}

ZUrlInfo &ZUrlInfo::operator=(const ZUrlInfo &ui)
{
    if (this == &ui)
        return *this;
    if (ui.d) {
        if (!d)
            d = new ZUrlInfoPrivate;
        *d = *ui.d;
    } else {
        delete d;
        d = nullptr;
    }
    return *this;
}

ZUrlInfo::~ZUrlInfo()
{
    delete d;
}

// Setters make an invalid entry a fresh record first.
#define ZURLINFO_SET(field, value) \
    do { \
        if (!d) \
            d = new ZUrlInfoPrivate; \
        d->field = value; \
    } while (0)

void ZUrlInfo::setName(const ZString &name) { ZURLINFO_SET(name, name); }
void ZUrlInfo::setDir(bool b) { ZURLINFO_SET(isDir, b); }
void ZUrlInfo::setFile(bool b) { ZURLINFO_SET(isFile, b); }
void ZUrlInfo::setSymLink(bool b) { ZURLINFO_SET(isSymLink, b); }
void ZUrlInfo::setOwner(const ZString &s) { ZURLINFO_SET(owner, s); }
void ZUrlInfo::setGroup(const ZString &s) { ZURLINFO_SET(group, s); }
void ZUrlInfo::setSize(zint64 size) { ZURLINFO_SET(size, size); }
void ZUrlInfo::setWritable(bool b) { ZURLINFO_SET(isWritable, b); }
void ZUrlInfo::setReadable(bool b) { ZURLINFO_SET(isReadable, b); }
void ZUrlInfo::setPermissions(int p) { ZURLINFO_SET(permissions, p); }
void ZUrlInfo::setLastModified(const ZDateTime &dt) { ZURLINFO_SET(lastModified, dt); }
void ZUrlInfo::setLastRead(const ZDateTime &dt) { ZURLINFO_SET(lastRead, dt); }

#undef ZURLINFO_SET

bool ZUrlInfo::isValid() const { return d != nullptr; }
ZString ZUrlInfo::name() const { return d ? d->name : ZString(); }
int ZUrlInfo::permissions() const { return d ? d->permissions : 0; }
ZString ZUrlInfo::owner() const { return d ? d->owner : ZString(); }
ZString ZUrlInfo::group() const { return d ? d->group : ZString(); }
zint64 ZUrlInfo::size() const { return d ? d->size : 0; }
ZDateTime ZUrlInfo::lastModified() const { return d ? d->lastModified : ZDateTime(); }
ZDateTime ZUrlInfo::lastRead() const { return d ? d->lastRead : ZDateTime(); }
bool ZUrlInfo::isDir() const { return d && d->isDir; }
bool ZUrlInfo::isFile() const { return d && d->isFile; }
bool ZUrlInfo::isSymLink() const { return d && d->isSymLink; }
bool ZUrlInfo::isWritable() const { return d && d->isWritable; }
bool ZUrlInfo::isReadable() const { return d && d->isReadable; }
bool ZUrlInfo::isExecutable() const { return d && d->isExecutable; }

bool ZUrlInfo::greaterThan(const ZUrlInfo &i1, const ZUrlInfo &i2, int sortBy)
{
    switch (sortBy) {
    case ZDir::Name:
        return i2.name() < i1.name();
    case ZDir::Time:
        return i1.lastModified() > i2.lastModified();
    case ZDir::Size:
        return i1.size() > i2.size();
    default:
        return false;
    }
}

bool ZUrlInfo::lessThan(const ZUrlInfo &i1, const ZUrlInfo &i2, int sortBy)
{
    return !greaterThan(i1, i2, sortBy);
}

bool ZUrlInfo::equal(const ZUrlInfo &i1, const ZUrlInfo &i2, int sortBy)
{
    switch (sortBy) {
    case ZDir::Name:
        return i1.name() == i2.name();
    case ZDir::Time:
        return i1.lastModified() == i2.lastModified();
    case ZDir::Size:
        return i1.size() == i2.size();
    default:
        return false;
    }
}

bool ZUrlInfo::operator==(const ZUrlInfo &other) const
{
    if (!d || !other.d)
        return !d && !other.d;
    return *d == *other.d;
}
