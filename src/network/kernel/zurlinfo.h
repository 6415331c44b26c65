#ifndef ZURLINFO_H
#define ZURLINFO_H

#include "corelib/text/zstring.h"
#include "corelib/time/zdatetime.h"
#include "network/kernel/znetworkglobal.h"

class ZUrl;
class ZUrlInfoPrivate;

// One entry of a remote directory listing. An entry that was never given data is
// invalid; any setter makes it a readable, writable plain file first. Copies are deep.
class Z_NETWORK_EXPORT ZUrlInfo
{
public:
    ZUrlInfo();
    ZUrlInfo(const ZUrlInfo &ui);
    ZUrlInfo(const ZString &name, int permissions, const ZString &owner, const ZString &group, zint64 size,
             const ZDateTime &lastModified, const ZDateTime &lastRead, bool isDir, bool isFile, bool isSymLink,
             bool isWritable, bool isReadable, bool isExecutable);
    // The name is the last segment of the URL's path, fully decoded.
    ZUrlInfo(const ZUrl &url, int permissions, const ZString &owner, const ZString &group, zint64 size,
             const ZDateTime &lastModified, const ZDateTime &lastRead, bool isDir, bool isFile, bool isSymLink,
             bool isWritable, bool isReadable, bool isExecutable);
    ZUrlInfo &operator=(const ZUrlInfo &ui);
    virtual ~ZUrlInfo();

    virtual void setName(const ZString &name);
    virtual void setDir(bool b);
    virtual void setFile(bool b);
    virtual void setSymLink(bool b);
    virtual void setOwner(const ZString &s);
    virtual void setGroup(const ZString &s);
    virtual void setSize(zint64 size);
    virtual void setWritable(bool b);
    virtual void setReadable(bool b);
    virtual void setPermissions(int p);
    virtual void setLastModified(const ZDateTime &dt);
    void setLastRead(const ZDateTime &dt);

    bool isValid() const;

    ZString name() const;
    int permissions() const;
    ZString owner() const;
    ZString group() const;
    zint64 size() const;
    ZDateTime lastModified() const;
    ZDateTime lastRead() const;
    bool isDir() const;
    bool isFile() const;
    bool isSymLink() const;
    bool isWritable() const;
    bool isReadable() const;
    bool isExecutable() const;

    // sortKey is a ZDir::SortFlag key: Name, Time or Size; any other matches nothing.
    static bool greaterThan(const ZUrlInfo &i1, const ZUrlInfo &i2, int sortBy);
    // Not greater: true also for entries equal under the key, and for unknown keys.
    static bool lessThan(const ZUrlInfo &i1, const ZUrlInfo &i2, int sortBy);
    static bool equal(const ZUrlInfo &i1, const ZUrlInfo &i2, int sortBy);

    bool operator==(const ZUrlInfo &i) const;
    inline bool operator!=(const ZUrlInfo &i) const { return !operator==(i); }

private:
    ZUrlInfoPrivate *d;
};

#endif // ZURLINFO_H
