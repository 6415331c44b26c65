#ifndef ZSETTINGS_FILE_P_H
#define ZSETTINGS_FILE_P_H

// The file back end of ZSettings and the process-wide tables it consults.
//
// 1. Every object looks keys up in up to four files: user application, user
//    organisation, machine-wide application, machine-wide organisation. Changes go to
//    the first file present only.
// 2. The data of one file is held once per process in a ZConfFileEntry, shared by path;
//    entries nobody uses stay in a small cache so reopening a file does not reread it.
// 3. Changes collect in the entry's pending maps; a sync merges them with the file as it
//    is on disk at key level, under an exclusive lock on a side lock file, and replaces
//    the file in one rename. A failed write keeps the old file and the pending changes.
// 4. Lock order: the global settings lock is never held while an entry lock is taken.

#include "corelib/io/zsettings_ini_p.h"
#include "corelib/io/zsettings_p.h"
#include "corelib/thread/zatomic.h"
#include "corelib/thread/zmutex.h"
#include "corelib/time/zdatetime.h"

class ZConfFileSettingsPrivate;

class Z_CORE_EXPORT ZConfFileEntry
{
public:
    ZConfFileEntry(const ZString &absolutePath, bool isUserFile);
    ~ZConfFileEntry();

    // The shared entry of the file, with one more use.
    static ZConfFileEntry *acquire(const ZString &fileName, bool isUserFile);
    // Deletes the cached entries that no object uses.
    static void dropUnusedCache();

    // loadedKeys without the pending removals, with the pending adds.
    ZParsedSettingsMap mergedKeys() const;
    // Creates the folder of a missing file as a side effect.
    bool probeWritable() const;
    int cacheCost() const { return 10 + loadedKeys.size() / 4; }

    ZString path;
    ZDateTime lastModified;
    zint64 fileSize;
    // The file's identity at that moment: each write replaces the file, so a change of
    // identity shows a rewrite that kept size and time stamp.
    zuint64 fileIdentity;
    ZUnparsedSettingsMap unparsedSections;
    ZParsedSettingsMap loadedKeys;
    ZParsedSettingsMap pendingAdds;
    ZParsedSettingsMap pendingRemovals;
    ZAtomicInt useCount;
    ZMutex lock;
    // Decides the permissions of a file this entry creates: 0600, or 0644 machine-wide.
    bool userFile;
};

class Z_CORE_EXPORT ZConfFileSettingsPrivate : public ZSettingsPrivate
{
public:
    ZConfFileSettingsPrivate(ZSettings::Format format, ZSettings::Scope scope,
                             const ZString &organization, const ZString &application);
    ZConfFileSettingsPrivate(const ZString &fileName, ZSettings::Format format);
    ~ZConfFileSettingsPrivate() override;

    void remove(const ZString &key) override;
    void store(const ZString &key, const ZVariant &value) override;
    bool fetch(const ZString &key, ZVariant *value) const override;
    ZStringList listChildren(const ZString &prefix, ChildKind kind) const override;
    void clear() override;
    void sync() override;
    void flushPending() override;
    bool isWritable() const override;
    ZString fileName() const override;

    // Parses the one unparsed section that can hold key (the caller holds e's lock).
    void parseSectionFor(ZConfFileEntry *e, const ZSettingsMapKey &key) const;
    void parseAllSections(ZConfFileEntry *e) const;

private:
    void applyFormat();
    void checkAccessAndLoad();
    ZConfFileEntry *writeFile() const { return files[writeFileIndex]; }
    void syncFile(ZConfFileEntry *e);
    bool readFile(ZConfFileEntry *e, bool exists);
    bool writeFileContent(ZConfFileEntry *e, const ZParsedSettingsMap &merged, bool created);

    ZConfFileEntry *files[4];
    ZSettings::ReaderFunction readFunction;
    ZSettings::WriterFunction writeFunction;
    ZString fileExtension;
    Zo::CaseSensitivity keyCase;
    int nextPosition;
};

// The one lock of the settings tables and the shared file state.
Z_CORE_EXPORT ZMutex *zSettingsGlobalLock();

// The folder of (format, scope), ending with "/"; empty when the folder could not be
// found (no usable home or configuration folder), so nothing must be written there.
Z_CORE_EXPORT ZString zSettingsFolder(ZSettings::Format format, ZSettings::Scope scope);

struct ZSettingsCustomFormat
{
    ZString extension; // with its "."
    ZSettings::ReaderFunction readFunc;
    ZSettings::WriterFunction writeFunc;
    Zo::CaseSensitivity caseSensitivity;
};

// The registered format, or false for a format that was never registered.
Z_CORE_EXPORT bool zSettingsCustomFormat(int format, ZSettingsCustomFormat *result);

#endif // ZSETTINGS_FILE_P_H
