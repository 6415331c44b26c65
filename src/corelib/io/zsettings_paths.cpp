// Where settings files live, and the custom formats. Both tables are process-wide and
// guarded by the global settings lock; the folder table gets its defaults the first
// time any folder is asked for or set, and keeps them for the life of the process.

#include "corelib/io/zsettings_file_p.h"

#include "corelib/io/zdir.h"
#include "corelib/tools/zhash.h"

ZMutex *zSettingsGlobalLock()
{
    // Never destroyed: settings objects may still go away during static destruction.
    static ZMutex *lock = new ZMutex;
    return lock;
}

namespace {

struct SettingsTables
{
    ZHash<int, ZString> folders;
    ZVector<ZSettingsCustomFormat> customFormats;
};

SettingsTables *settingsTables()
{
    static SettingsTables *tables = new SettingsTables;
    return tables;
}

int folderKey(ZSettings::Format format, ZSettings::Scope scope)
{
    return int(format) * 2 + (scope == ZSettings::MachineWideScope ? 1 : 0);
}

ZString absoluteEnvironmentPath(const char *name)
{
    const ZString value = ZString::fromLocal8Bit(zgetenv(name));
    if (value.isEmpty() || ZDir::isRelativePath(value))
        return ZString();
    return value;
}

// The configuration folders of the desktop base-directory rules. Relative values are
// ignored, as those rules say; no usable value gives the empty text.
ZString userConfigFolder()
{
    ZString folder = absoluteEnvironmentPath("XDG_CONFIG_HOME");
    if (folder.isEmpty()) {
        const ZString home = absoluteEnvironmentPath("HOME");
        if (!home.isEmpty())
            folder = home + ZLatin1String("/.config");
    }
    return folder;
}

ZString systemConfigFolder()
{
    const ZStringList dirs = ZString::fromLocal8Bit(zgetenv("XDG_CONFIG_DIRS"))
                                     .split(ZLatin1Char(':'), ZString::DropEmptySegments);
    for (const ZString &dir : dirs) {
        if (!ZDir::isRelativePath(dir))
            return dir;
    }
    return ZLatin1String("/etc/xdg");
}

// Caller holds the global lock. A folder that cannot be found stays empty rather than
// becoming the root.
void fillDefaultFolders(SettingsTables *t)
{
    if (!t->folders.isEmpty())
        return;
    ZString user = userConfigFolder();
    if (!user.isEmpty())
        user += ZDir::separator();
    t->folders.insert(folderKey(ZSettings::IniFormat, ZSettings::PerUserScope), user);
    t->folders.insert(folderKey(ZSettings::IniFormat, ZSettings::MachineWideScope),
                      systemConfigFolder() + ZDir::separator());
}

} // namespace

ZString zSettingsFolder(ZSettings::Format format, ZSettings::Scope scope)
{
    ZMutexLocker locker(zSettingsGlobalLock());
    SettingsTables *t = settingsTables();
    fillDefaultFolders(t);
    const ZString folder = t->folders.value(folderKey(format, scope));
    if (!folder.isEmpty())
        return folder;
    return t->folders.value(folderKey(ZSettings::IniFormat, scope));
}

bool zSettingsCustomFormat(int format, ZSettingsCustomFormat *result)
{
    ZMutexLocker locker(zSettingsGlobalLock());
    const ZVector<ZSettingsCustomFormat> &formats = settingsTables()->customFormats;
    const int index = format - int(ZSettings::FirstCustomFormat);
    if (index < 0 || index >= formats.size())
        return false;
    *result = formats.at(index);
    return true;
}

void ZSettings::setPath(Format format, Scope scope, const ZString &path)
{
    ZMutexLocker locker(zSettingsGlobalLock());
    SettingsTables *t = settingsTables();
    fillDefaultFolders(t);
    t->folders.insert(folderKey(format, scope), path + ZDir::separator());
}

void ZSettings::setUserIniPath(const ZString &dir)
{
    setPath(IniFormat, PerUserScope, dir);
}

void ZSettings::setSystemIniPath(const ZString &dir)
{
    setPath(IniFormat, MachineWideScope, dir);
}

ZSettings::Format ZSettings::registerFormat(const ZString &extension, ReaderFunction readFunc,
                                            WriterFunction writeFunc,
                                            Zo::CaseSensitivity caseSensitivity)
{
    ZMutexLocker locker(zSettingsGlobalLock());
    ZVector<ZSettingsCustomFormat> &formats = settingsTables()->customFormats;
    if (formats.size() == 16)
        return UnregisteredFormat;
    ZSettingsCustomFormat entry;
    entry.extension = ZLatin1Char('.') + extension;
    entry.readFunc = readFunc;
    entry.writeFunc = writeFunc;
    entry.caseSensitivity = caseSensitivity;
    formats.append(entry);
    return Format(int(FirstCustomFormat) + formats.size() - 1);
}
