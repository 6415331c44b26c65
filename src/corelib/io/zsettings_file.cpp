#include "corelib/io/zsettings_file_p.h"

#include "corelib/io/zdir.h"
#include "corelib/io/zfile.h"
#include "corelib/io/zfileinfo.h"
#include "corelib/io/zsavefile.h"
#include "corelib/io/ztemporaryfile.h"
#include "corelib/tools/zhash.h"
#include "platform/filelock.h"

#include <sys/stat.h>

namespace {

const int IdleCacheLimit = 100;

// Entries no object uses, least recently parked first; the cost bounds what they hold.
struct IdleFileCache
{
    struct Item
    {
        ZConfFileEntry *entry;
        int cost;
    };
    ZHash<ZString, Item> items;
    ZList<ZString> order;
    int totalCost = 0;

    ~IdleFileCache() { clear(); }

    void clear()
    {
        for (auto it = items.begin(); it != items.end(); ++it)
            delete it.value().entry;
        items.clear();
        order.clear();
        totalCost = 0;
    }

    ZConfFileEntry *take(const ZString &path)
    {
        auto it = items.find(path);
        if (it == items.end())
            return nullptr;
        ZConfFileEntry *entry = it.value().entry;
        totalCost -= it.value().cost;
        items.erase(it);
        order.removeOne(path);
        return entry;
    }

    void insert(const ZString &path, ZConfFileEntry *entry, int cost)
    {
        delete take(path);
        if (cost > IdleCacheLimit) {
            delete entry;
            return;
        }
        while (totalCost + cost > IdleCacheLimit && !order.isEmpty())
            delete take(order.first());
        items.insert(path, Item{ entry, cost });
        order.append(path);
        totalCost += cost;
    }
};

struct OpenFileState;
bool openFileStateGone = false;

// The entries of the process by path; guarded by the global settings lock.
struct OpenFileState
{
    ZHash<ZString, ZConfFileEntry *> openFiles;
    IdleFileCache idleFiles;

    ~OpenFileState()
    {
        idleFiles.clear();
        openFileStateGone = true;
    }
};

// Null once the process is past its static destruction.
OpenFileState *openFileState()
{
    static OpenFileState state;
    return openFileStateGone ? nullptr : &state;
}

struct FileStamp
{
    bool exists = false;
    zint64 size = 0;
    ZDateTime modified;
    zuint64 identity = 0;
};

FileStamp stampOf(const ZString &path)
{
    FileStamp stamp;
    const ZFileInfo info(path);
    stamp.exists = info.exists();
    if (!stamp.exists)
        return stamp;
    stamp.size = info.size();
    stamp.modified = info.lastModified();
    struct stat st;
    if (::stat(path.toLocal8Bit().constData(), &st) == 0)
        stamp.identity = zuint64(st.st_ino) * 1000000007ull + zuint64(st.st_mtim.tv_nsec);
    return stamp;
}

} // namespace

ZConfFileEntry::ZConfFileEntry(const ZString &absolutePath, bool isUserFile)
    : path(absolutePath), fileSize(0), fileIdentity(0), useCount(1), userFile(isUserFile)
{
    if (OpenFileState *state = openFileState())
        state->openFiles.insert(path, this);
}

// The caller holds the global settings lock.
ZConfFileEntry::~ZConfFileEntry()
{
    if (OpenFileState *state = openFileState()) {
        auto it = state->openFiles.find(path);
        if (it != state->openFiles.end() && it.value() == this)
            state->openFiles.erase(it);
    }
}

ZConfFileEntry *ZConfFileEntry::acquire(const ZString &fileName, bool isUserFile)
{
    const ZString absolute = ZFileInfo(fileName).absoluteFilePath();
    ZMutexLocker locker(zSettingsGlobalLock());
    if (OpenFileState *state = openFileState()) {
        ZConfFileEntry *entry = state->openFiles.value(absolute);
        if (!entry) {
            entry = state->idleFiles.take(absolute);
            if (entry)
                state->openFiles.insert(absolute, entry);
        }
        if (entry) {
            entry->useCount.ref();
            return entry;
        }
    }
    return new ZConfFileEntry(absolute, isUserFile);
}

void ZConfFileEntry::dropUnusedCache()
{
    ZMutexLocker locker(zSettingsGlobalLock());
    if (OpenFileState *state = openFileState())
        state->idleFiles.clear();
}

ZParsedSettingsMap ZConfFileEntry::mergedKeys() const
{
    ZParsedSettingsMap result = loadedKeys;
    for (auto it = pendingRemovals.constBegin(); it != pendingRemovals.constEnd(); ++it)
        result.remove(it.key());
    for (auto it = pendingAdds.constBegin(); it != pendingAdds.constEnd(); ++it)
        result.insert(it.key(), it.value());
    return result;
}

bool ZConfFileEntry::probeWritable() const
{
    const ZFileInfo info(path);
    if (info.exists()) {
        ZFile file(path);
        return file.open(ZIODevice::ReadWrite);
    }
    const ZString folder = info.absolutePath();
    if (!ZFileInfo(folder).isDir() && !ZDir().mkpath(folder))
        return false;
    ZTemporaryFile probe(path);
    return probe.open();
}

ZSettingsPrivate *ZSettingsPrivate::createBackEnd(ZSettings::Format format, ZSettings::Scope scope,
                                                  const ZString &organization, const ZString &application)
{
    return new ZConfFileSettingsPrivate(format, scope, organization, application);
}

ZSettingsPrivate *ZSettingsPrivate::createBackEnd(const ZString &fileName, ZSettings::Format format)
{
    return new ZConfFileSettingsPrivate(fileName, format);
}

ZConfFileSettingsPrivate::ZConfFileSettingsPrivate(ZSettings::Format fmt, ZSettings::Scope scp,
                                                   const ZString &organization,
                                                   const ZString &application)
    : ZSettingsPrivate(fmt, scp, organization, application), files{ nullptr, nullptr, nullptr, nullptr },
      readFunction(nullptr), writeFunction(nullptr), keyCase(Zo::CaseInsensitive), nextPosition(0x40000000)
{
    applyFormat();

    ZString org = organization;
    if (org.isEmpty()) {
        raiseStatus(ZSettings::StatusAccessFailed);
        org = ZLatin1String("Unknown Organization");
    }
    const ZString appFile = org + ZDir::separator() + application + fileExtension;
    const ZString orgFile = org + fileExtension;

    bool userFolderFound = true;
    if (scope == ZSettings::PerUserScope) {
        const ZString folder = zSettingsFolder(format, ZSettings::PerUserScope);
        if (folder.isEmpty()) {
            // Without a home there is no user file: lookups fall back to the machine-wide
            // files, and changes are written nowhere.
            userFolderFound = false;
            raiseStatus(ZSettings::StatusAccessFailed);
        } else {
            if (!application.isEmpty())
                files[0] = ZConfFileEntry::acquire(folder + appFile, true);
            files[1] = ZConfFileEntry::acquire(folder + orgFile, true);
        }
    }
    const ZString machineFolder = zSettingsFolder(format, ZSettings::MachineWideScope);
    if (machineFolder.isEmpty()) {
        raiseStatus(ZSettings::StatusAccessFailed);
    } else {
        if (!application.isEmpty())
            files[2] = ZConfFileEntry::acquire(machineFolder + appFile, false);
        files[3] = ZConfFileEntry::acquire(machineFolder + orgFile, false);
    }

    writeFileIndex = 0;
    if (userFolderFound) {
        for (int i = 0; i < 4; ++i) {
            if (files[i]) {
                writeFileIndex = i;
                break;
            }
        }
    }
    checkAccessAndLoad();
}

ZConfFileSettingsPrivate::ZConfFileSettingsPrivate(const ZString &fileName, ZSettings::Format fmt)
    : ZSettingsPrivate(fmt), files{ nullptr, nullptr, nullptr, nullptr }, readFunction(nullptr),
      writeFunction(nullptr), keyCase(Zo::CaseInsensitive), nextPosition(0x40000000)
{
    applyFormat();
    files[0] = ZConfFileEntry::acquire(fileName, true);
    checkAccessAndLoad();
}

ZConfFileSettingsPrivate::~ZConfFileSettingsPrivate()
{
    ZMutexLocker locker(zSettingsGlobalLock());
    OpenFileState *state = openFileState();
    for (ZConfFileEntry *&e : files) {
        if (!e)
            continue;
        if (!e->useCount.deref()) {
            if (e->fileSize == 0) {
                delete e;
            } else if (state) {
                state->openFiles.remove(e->path);
                state->idleFiles.insert(e->path, e, e->cacheCost());
            } else {
                delete e;
            }
        }
        e = nullptr;
    }
}

void ZConfFileSettingsPrivate::applyFormat()
{
    fileExtension = format == ZSettings::NativeFormat ? ZLatin1String(".conf") : ZLatin1String(".ini");
    readFunction = nullptr;
    writeFunction = nullptr;
    keyCase = Zo::CaseInsensitive;
    if (format > ZSettings::IniFormat) {
        ZSettingsCustomFormat custom;
        if (zSettingsCustomFormat(format, &custom)) {
            fileExtension = custom.extension;
            readFunction = custom.readFunc;
            writeFunction = custom.writeFunc;
            keyCase = custom.caseSensitivity;
        }
    }
}

void ZConfFileSettingsPrivate::checkAccessAndLoad()
{
    ZConfFileEntry *e = writeFile();
    if (e && format > ZSettings::IniFormat && !readFunction && ZFileInfo::exists(e->path))
        raiseStatus(ZSettings::StatusAccessFailed);
    sync();
}

// The sections that can hold key: the root, those named by a prefix of key, and with
// below also those under key. A hand-written file may put a key into any of them.
static void parseSectionsFor(const ZConfFileSettingsPrivate *d, ZConfFileEntry *e,
                             const ZSettingsMapKey &key, bool below)
{
    if (e->unparsedSections.isEmpty())
        return;
    ZUnparsedSettingsMap &sections = e->unparsedSections;
    ZList<ZSettingsMapKey> chosen;
    auto consider = [&](const ZString &name) {
        auto it = sections.find(ZSettingsMapKey(name, Zo::CaseSensitive));
        if (it != sections.end())
            chosen.append(it.key());
    };
    consider(ZString());
    for (int slash = key.indexOf(ZLatin1Char('/')); slash != -1;
         slash = key.indexOf(ZLatin1Char('/'), slash + 1))
        consider(key.left(slash + 1));
    if (below && !key.isEmpty()) {
        const ZString prefix = key.endsWith(ZLatin1Char('/')) ? ZString(key) : key + ZLatin1Char('/');
        for (auto it = sections.lowerBound(ZSettingsMapKey(prefix, Zo::CaseSensitive));
             it != sections.end() && it.key().startsWith(prefix); ++it) {
            if (it.key() != prefix)
                chosen.append(it.key());
        }
    }
    for (const ZSettingsMapKey &name : chosen) {
        auto it = sections.find(name);
        if (!ZSettingsIni::parseIniSection(it.key(), it.value(), e->loadedKeys, d->iniCodec))
            d->raiseStatus(ZSettings::StatusBadFormat);
        sections.erase(it);
    }
}

void ZConfFileSettingsPrivate::parseSectionFor(ZConfFileEntry *e, const ZSettingsMapKey &key) const
{
    parseSectionsFor(this, e, key, false);
}

void ZConfFileSettingsPrivate::parseAllSections(ZConfFileEntry *e) const
{
    for (auto it = e->unparsedSections.constBegin(); it != e->unparsedSections.constEnd(); ++it) {
        if (!ZSettingsIni::parseIniSection(it.key(), it.value(), e->loadedKeys, iniCodec))
            raiseStatus(ZSettings::StatusBadFormat);
    }
    e->unparsedSections.clear();
}

void ZConfFileSettingsPrivate::remove(const ZString &key)
{
    ZConfFileEntry *e = writeFile();
    if (!e)
        return;
    const ZSettingsMapKey k(key, keyCase);
    const ZSettingsMapKey p(key + ZLatin1Char('/'), keyCase);
    ZMutexLocker locker(&e->lock);
    parseSectionsFor(this, e, k, false);
    parseSectionsFor(this, e, p, true);

    auto it = e->pendingAdds.lowerBound(p);
    while (it != e->pendingAdds.end() && it.key().startsWith(p))
        it = e->pendingAdds.erase(it);
    e->pendingAdds.remove(k);

    for (auto j = e->loadedKeys.lowerBound(p); j != e->loadedKeys.end() && j.key().startsWith(p); ++j)
        e->pendingRemovals.insert(j.key(), ZVariant());
    auto own = e->loadedKeys.constFind(k);
    if (own != e->loadedKeys.constEnd())
        e->pendingRemovals.insert(own.key(), ZVariant());
}

void ZConfFileSettingsPrivate::store(const ZString &key, const ZVariant &value)
{
    ZConfFileEntry *e = writeFile();
    if (!e)
        return;
    const ZSettingsMapKey k(key, keyCase, nextPosition++);
    ZMutexLocker locker(&e->lock);
    e->pendingRemovals.remove(k);
    e->pendingAdds.insert(k, value);
}

bool ZConfFileSettingsPrivate::fetch(const ZString &key, ZVariant *value) const
{
    const ZSettingsMapKey k(key, keyCase);
    for (ZConfFileEntry *e : files) {
        if (!e)
            continue;
        ZMutexLocker locker(&e->lock);
        auto added = e->pendingAdds.constFind(k);
        if (added != e->pendingAdds.constEnd()) {
            if (value)
                *value = added.value();
            return true;
        }
        parseSectionFor(e, k);
        auto loaded = e->loadedKeys.constFind(k);
        if (loaded != e->loadedKeys.constEnd() && !e->pendingRemovals.contains(k)) {
            if (value)
                *value = loaded.value();
            return true;
        }
        if (!fallbacksEnabled)
            break;
    }
    return false;
}

ZStringList ZConfFileSettingsPrivate::listChildren(const ZString &prefix, ChildKind kind) const
{
    ZMap<ZString, ZString> result;
    const ZSettingsMapKey p(prefix, keyCase);
    const int start = prefix.size();
    for (ZConfFileEntry *e : files) {
        if (!e)
            continue;
        ZMutexLocker locker(&e->lock);
        if (p.isEmpty())
            parseAllSections(e);
        else
            parseSectionsFor(this, e, p, true);
        const ZParsedSettingsMap &loaded = e->loadedKeys;
        for (auto it = loaded.lowerBound(p); it != loaded.constEnd() && it.key().startsWith(p); ++it) {
            if (!e->pendingRemovals.contains(it.key()))
                collectChild(it.key().givenKey.mid(start), kind, result);
        }
        const ZParsedSettingsMap &added = e->pendingAdds;
        for (auto it = added.lowerBound(p); it != added.constEnd() && it.key().startsWith(p); ++it)
            collectChild(it.key().givenKey.mid(start), kind, result);
        if (!fallbacksEnabled)
            break;
    }
    return result.keys();
}

void ZConfFileSettingsPrivate::clear()
{
    ZConfFileEntry *e = writeFile();
    if (!e)
        return;
    ZMutexLocker locker(&e->lock);
    parseAllSections(e);
    e->pendingAdds.clear();
    e->pendingRemovals = e->loadedKeys;
}

void ZConfFileSettingsPrivate::sync()
{
    for (ZConfFileEntry *e : files) {
        if (!e)
            continue;
        ZMutexLocker locker(&e->lock);
        syncFile(e);
    }
}

void ZConfFileSettingsPrivate::flushPending()
{
    sync();
}

bool ZConfFileSettingsPrivate::isWritable() const
{
    if (format > ZSettings::IniFormat && !writeFunction)
        return false;
    ZConfFileEntry *e = writeFile();
    return e && e->probeWritable();
}

ZString ZConfFileSettingsPrivate::fileName() const
{
    ZConfFileEntry *e = writeFile();
    return e ? e->path : ZString();
}

bool ZConfFileSettingsPrivate::readFile(ZConfFileEntry *e, bool exists)
{
    ZFile file(e->path);
    if (!file.open(ZIODevice::ReadOnly)) {
        if (exists)
            raiseStatus(ZSettings::StatusAccessFailed);
        return true;
    }
    if (format <= ZSettings::IniFormat)
        return ZSettingsIni::splitIniSections(file.readAll(), e->unparsedSections);
    if (!readFunction)
        return false;
    ZSettings::SettingsMap map;
    if (!readFunction(file, map))
        return false;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        e->loadedKeys.insert(ZSettingsMapKey(it.key(), keyCase), it.value());
    return true;
}

bool ZConfFileSettingsPrivate::writeFileContent(ZConfFileEntry *e, const ZParsedSettingsMap &merged,
                                                bool created)
{
    ZSaveFile file(e->path);
    if (!file.open(ZIODevice::WriteOnly))
        return false;
    if (created) {
        // The temporary file starts 0600; machine-wide files are readable by all.
        ZFileDevice::Permissions perms = ZFileDevice::OwnerRead | ZFileDevice::OwnerWrite
                                         | ZFileDevice::UserRead | ZFileDevice::UserWrite;
        if (!e->userFile)
            perms |= ZFileDevice::GroupRead | ZFileDevice::OtherRead;
        if (!file.setPermissions(perms)) {
            file.cancelWriting();
            return false;
        }
    }
    bool ok = false;
    if (format <= ZSettings::IniFormat) {
        ok = ZSettingsIni::writeIniText(file, merged, iniCodec);
    } else if (writeFunction) {
        ZSettings::SettingsMap map;
        for (auto it = merged.constBegin(); it != merged.constEnd(); ++it)
            map.insert(static_cast<const ZString &>(it.key()), it.value());
        ok = writeFunction(file, map);
    }
    if (!ok) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// The caller holds e's lock. Writers hold the file's lock exclusively while they read,
// merge and replace the file; readers share it.
void ZConfFileSettingsPrivate::syncFile(ZConfFileEntry *e)
{
    const bool readOnly = e->pendingAdds.isEmpty() && e->pendingRemovals.isEmpty();
    FileStamp stamp = stampOf(e->path);
    if (readOnly && e->fileSize > 0 && stamp.size == e->fileSize && stamp.modified == e->lastModified
        && stamp.identity == e->fileIdentity)
        return;

    const bool writable = !readOnly && e->probeWritable();
    const ZByteArray lockPath = (e->path + ZLatin1String(".lock")).toLocal8Bit();
    int lockFd;
    if (writable) {
        lockFd = zp::openLockFile(lockPath.constData(), true, e->userFile ? 0600 : 0644);
        if (lockFd == -1 || !zp::lockFile(lockFd, true)) {
            zp::closeLockFile(lockFd);
            raiseStatus(ZSettings::StatusAccessFailed);
            return;
        }
    } else {
        // No lock file means no writer yet; readers see whole files either way, since
        // writers replace the file in one rename.
        lockFd = zp::openLockFile(lockPath.constData(), false, 0);
        if (lockFd != -1 && !zp::lockFile(lockFd, false)) {
            zp::closeLockFile(lockFd);
            raiseStatus(ZSettings::StatusAccessFailed);
            return;
        }
    }

    stamp = stampOf(e->path);
    const bool mustRead = readOnly || stamp.size != e->fileSize
                          || (e->fileSize != 0 && stamp.modified != e->lastModified)
                          || stamp.identity != e->fileIdentity;
    if (mustRead) {
        e->unparsedSections.clear();
        e->loadedKeys.clear();
        if (stamp.exists && stamp.size != 0 && !readFile(e, stamp.exists))
            raiseStatus(ZSettings::StatusBadFormat);
        e->fileSize = stamp.size;
        e->lastModified = stamp.modified;
        e->fileIdentity = stamp.identity;
    }

    if (!readOnly) {
        parseAllSections(e);
        const ZParsedSettingsMap merged = e->mergedKeys();
        if (writable && writeFileContent(e, merged, !stamp.exists)) {
            e->unparsedSections.clear();
            e->loadedKeys = merged;
            e->pendingAdds.clear();
            e->pendingRemovals.clear();
            const FileStamp written = stampOf(e->path);
            e->fileSize = written.size;
            e->lastModified = written.modified;
            e->fileIdentity = written.identity;
        } else {
            raiseStatus(ZSettings::StatusAccessFailed);
        }
    }
    zp::closeLockFile(lockFd);
}
