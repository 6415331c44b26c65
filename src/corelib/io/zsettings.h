#ifndef ZSETTINGS_H
#define ZSETTINGS_H

// Persistent application settings: typed values under slash-separated keys, grouped and
// arrayed, kept in INI text files per user and machine-wide. Changes stay in memory until
// the deferred update, sync() or destruction writes them.

#include "corelib/kernel/zobject.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/text/zstringlist.h"
#include "corelib/tools/zmap.h"

class ZIODevice;
class ZSettingsPrivate;
class ZTextCodec;

class Z_CORE_EXPORT ZSettings : public ZObject
{
    Z_OBJECT
    Z_DECLARE_PRIVATE(ZSettings)

public:
    // The values key the folder and format tables; never renumber.
    enum Status { StatusOk = 0, StatusAccessFailed = 1, StatusBadFormat = 2 };
    enum Format { NativeFormat = 0, IniFormat = 1, UnregisteredFormat = 16, FirstCustomFormat = 17 };
    enum Scope { PerUserScope = 0, MachineWideScope = 1 };

    typedef ZMap<ZString, ZVariant> SettingsMap;
    typedef bool (*ReaderFunction)(ZIODevice &device, SettingsMap &map);
    typedef bool (*WriterFunction)(ZIODevice &device, const SettingsMap &map);

    // An object is used from one thread; objects on the same file may live in different
    // threads and processes (the file is merged under a lock on sync). Failures never
    // throw or warn: they show in status().
    explicit ZSettings(const ZString &organization, const ZString &application = ZString(),
                       ZObject *parent = nullptr);
    ZSettings(Scope scope, const ZString &organization, const ZString &application = ZString(),
              ZObject *parent = nullptr);
    ZSettings(Format format, Scope scope, const ZString &organization,
              const ZString &application = ZString(), ZObject *parent = nullptr);
    // One file only, no fallbacks to other scopes or applications.
    ZSettings(const ZString &fileName, Format format, ZObject *parent = nullptr);
    // The default format, per user, named after the application object.
    explicit ZSettings(ZObject *parent = nullptr);
    // Writes pending changes.
    ~ZSettings() override;

    // Removes every key of the written file (fallback files are untouched).
    void clear();
    // Writes changes and reads what other objects or processes stored meanwhile.
    void sync();
    // The first error since the last successful sync stays until the next one.
    Status status() const;

    // Groups nest; keys are then relative to "group/". Each needs its endGroup(), which
    // warns when nothing is open or an array is.
    void beginGroup(const ZString &prefix);
    void endGroup();
    ZString group() const; // without the trailing slash; empty at the top level

    // Reads prefix/size (0 when absent); choose elements with setArrayIndex.
    int beginReadArray(const ZString &prefix);
    // A negative size counts the elements chosen and stores the count at endArray().
    void beginWriteArray(const ZString &prefix, int size = -1);
    void endArray();
    // Zero-based; keys then go under prefix/(i+1). Warns outside an array.
    void setArrayIndex(int i);

    // Keys under the current group, fallback files included, sorted. allKeys recurses,
    // childKeys and childGroups give one level.
    ZStringList allKeys() const;
    ZStringList childKeys() const;
    ZStringList childGroups() const;
    // False when the file cannot be written, or a custom format has no writer.
    bool isWritable() const;

    // Kept in memory and written by the deferred update (posted to the object), sync() or
    // the destructor. An empty key is ignored; slashes and backslashes are normalised.
    void setValue(const ZString &key, const ZVariant &value);
    // Searches the fallbacks when enabled; defaultValue when no file has the key.
    ZVariant value(const ZString &key, const ZVariant &defaultValue = ZVariant()) const;

    // The empty key removes the current group, or everything at the top level.
    void remove(const ZString &key);
    // Also true when only a fallback file has the key (with fallbacks enabled).
    bool contains(const ZString &key) const;

    // Enabled by default: reads consult machine-wide and organisation-wide files too.
    void setFallbacksEnabled(bool b);
    bool fallbacksEnabled() const;

    // The file written to, whether or not it exists yet.
    ZString fileName() const;
    Format format() const;
    Scope scope() const;
    ZString organizationName() const;
    ZString applicationName() const;

    // Not owned; null (the default) writes INI values as ASCII, C-escaping from 0x7F up.
    void setIniCodec(ZTextCodec *codec);
    // Keeps the current codec when no codec has that name.
    void setIniCodec(const char *codecName);
    ZTextCodec *iniCodec() const;

    // Process-wide and not locked: configure these before settings objects exist.
    static void setDefaultFormat(Format format);
    static Format defaultFormat();
    static void setSystemIniPath(const ZString &dir);
    static void setUserIniPath(const ZString &dir);
    // Affects settings objects created afterwards only.
    static void setPath(Format format, Scope scope, const ZString &path);

    // UnregisteredFormat once all sixteen custom formats are taken.
    // The functions may run in any thread that syncs a settings object of the format.
    // extension is given without its dot.
    static Format registerFormat(const ZString &extension, ReaderFunction readFunc,
                                 WriterFunction writeFunc,
                                 Zo::CaseSensitivity caseSensitivity = Zo::CaseSensitive);

protected:
    // Handles the deferred update that writes pending changes.
    bool event(ZEvent *event) override;

private:
    Z_DISABLE_COPY(ZSettings)
};

#endif // ZSETTINGS_H
