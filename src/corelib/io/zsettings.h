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

    explicit ZSettings(const ZString &organization, const ZString &application = ZString(),
                       ZObject *parent = nullptr);
    ZSettings(Scope scope, const ZString &organization, const ZString &application = ZString(),
              ZObject *parent = nullptr);
    ZSettings(Format format, Scope scope, const ZString &organization,
              const ZString &application = ZString(), ZObject *parent = nullptr);
    ZSettings(const ZString &fileName, Format format, ZObject *parent = nullptr);
    // The default format, per user, named after the application object.
    explicit ZSettings(ZObject *parent = nullptr);
    ~ZSettings() override;

    void clear();
    void sync();
    Status status() const;

    void beginGroup(const ZString &prefix);
    void endGroup();
    ZString group() const;

    int beginReadArray(const ZString &prefix);
    // A negative size counts the elements chosen and stores the count at endArray().
    void beginWriteArray(const ZString &prefix, int size = -1);
    void endArray();
    void setArrayIndex(int i);

    ZStringList allKeys() const;
    ZStringList childKeys() const;
    ZStringList childGroups() const;
    bool isWritable() const;

    void setValue(const ZString &key, const ZVariant &value);
    ZVariant value(const ZString &key, const ZVariant &defaultValue = ZVariant()) const;

    // The empty key removes the current group, or everything at the top level.
    void remove(const ZString &key);
    bool contains(const ZString &key) const;

    void setFallbacksEnabled(bool b);
    bool fallbacksEnabled() const;

    ZString fileName() const;
    Format format() const;
    Scope scope() const;
    ZString organizationName() const;
    ZString applicationName() const;

    void setIniCodec(ZTextCodec *codec);
    // Keeps the current codec when no codec has that name.
    void setIniCodec(const char *codecName);
    ZTextCodec *iniCodec() const;

    static void setDefaultFormat(Format format);
    static Format defaultFormat();
    static void setSystemIniPath(const ZString &dir);
    static void setUserIniPath(const ZString &dir);
    // Affects settings objects created afterwards only.
    static void setPath(Format format, Scope scope, const ZString &path);

    // UnregisteredFormat once all sixteen custom formats are taken.
    static Format registerFormat(const ZString &extension, ReaderFunction readFunc,
                                 WriterFunction writeFunc,
                                 Zo::CaseSensitivity caseSensitivity = Zo::CaseSensitive);

protected:
    bool event(ZEvent *event) override;

private:
    Z_DISABLE_COPY(ZSettings)
};

#endif // ZSETTINGS_H
