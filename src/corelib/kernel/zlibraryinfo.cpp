#include "corelib/kernel/zlibraryinfo.h"
#include "corelib/kernel/zlibraryinfo_p.h"

#include "corelib/global/zglobalstatic.h"
#include "corelib/io/zdir.h"
#include "corelib/io/zfile.h"
#include "corelib/io/zsettings.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/text/zregexp.h"
#include "corelib/time/zdatetime.h"

namespace {

// Key and default of each location, in the order of LibraryLocation.
struct LocationEntry
{
    char key[19];
    char value[13];
};
static_assert(sizeof(LocationEntry) == 32, "one 32-byte record per location");

const LocationEntry locationEntries[ZLibraryInfoPrivate::LocationCount] = {
    {"Prefix", "."},
    {"Documentation", "doc"},
    {"Headers", "include"},
    {"Libraries", "lib"},
    {"LibraryExecutables", "bin"},
    {"Binaries", "bin"},
    {"Plugins", "plugins"},
    {"Imports", "imports"},
    {"Zml2Imports", "zml"},
    {"ArchData", "."},
    {"Data", "."},
    {"Translations", "translations"},
    {"Examples", "examples"},
    {"Tests", "tests"},
};

ZSettings *findConfiguration()
{
    ZString path = ZString::fromLatin1(":/zo/etc/zo.conf");
    if (!ZFile::exists(path) && ZCoreApplication::instance())
        path = ZDir(ZCoreApplication::applicationDirPath()).filePath(ZString::fromLatin1("zo.conf"));
    if (!ZFile::exists(path))
        return nullptr;
    return new ZSettings(path, ZSettings::IniFormat);
}

struct ZLibrarySettings
{
    ZLibrarySettings();
    ~ZLibrarySettings() { delete settings; }
    ZSettings *settings;
};

Z_GLOBAL_STATIC(ZLibrarySettings, zo_library_settings)

void dropConfiguration()
{
    if (ZLibrarySettings *state = zo_library_settings.exists() ? zo_library_settings() : nullptr) {
        delete state->settings;
        state->settings = nullptr;
    }
}

ZLibrarySettings::ZLibrarySettings() : settings(findConfiguration())
{
    zAddPostRoutine(dropConfiguration);
    if (!settings)
        return;
    // A file without groups counts as a "Paths" group with every key at its default;
    // one that only holds other sections is not about the locations.
    const ZStringList groups = settings->childGroups();
    const bool hasPaths = groups.contains(ZString::fromLatin1("Paths"));
    const bool hasOthers = groups.contains(ZString::fromLatin1("EffectivePaths"))
            || groups.contains(ZString::fromLatin1("Platforms"));
    if (!hasPaths && hasOthers) {
        delete settings;
        settings = nullptr;
    }
}

ZSettings *configuration()
{
    ZLibrarySettings *state = zo_library_settings();
    return state ? state->settings : nullptr;
}

// Replaces each $(NAME) by the environment variable; an unset one expands to nothing.
// The search resumes after the inserted value, so a value that itself holds a reference
// cannot make the expansion run forever.
ZString expandEnvironment(ZString text)
{
    ZRegExp reference(ZString::fromLatin1("\\$\\(.*\\)"));
    reference.setMinimal(true);
    int from = 0;
    for (;;) {
        const int at = reference.indexIn(text, from);
        if (at < 0)
            break;
        const int length = reference.matchedLength();
        const ZString name = text.mid(at + 2, length - 3);
        const ZString value = ZString::fromLocal8Bit(zgetenv(name.toLatin1().constData()));
        text.replace(at, length, value);
        from = at + value.size();
    }
    return text;
}

} // namespace

ZLibraryInfo::ZLibraryInfo() {}

ZString ZLibraryInfo::location(LibraryLocation loc)
{
    if (int(loc) < 0 || int(loc) >= ZLibraryInfoPrivate::LocationCount)
        return ZString();

    ZString result;
    if (ZSettings *config = configuration()) {
        const LocationEntry &entry = locationEntries[loc];
        config->beginGroup(ZString::fromLatin1("Paths"));
        result = config->value(ZString::fromLatin1(entry.key), ZString::fromLatin1(entry.value)).toString();
        result = expandEnvironment(result);
        config->endGroup();
        result = ZDir::fromNativeSeparators(result);
    } else {
        result = ZString::fromLocal8Bit(zo_builtin_library_paths[loc] + ZLibraryInfoPrivate::MarkerSize);
    }

    if (!result.isEmpty() && ZDir::isRelativePath(result)) {
        ZString base;
        if (loc == PrefixPath)
            base = ZCoreApplication::instance() ? ZCoreApplication::applicationDirPath() : ZDir::currentPath();
        else
            base = location(PrefixPath);
        result = ZDir::cleanPath(base + ZLatin1Char('/') + result);
    }
    return result;
}

ZStringList ZLibraryInfo::platformPluginArguments(const ZString &platformName)
{
    ZSettings *config = configuration();
    if (!config)
        return ZStringList();
    const ZString key = ZString::fromLatin1("Platforms/") + platformName + ZString::fromLatin1("Arguments");
    return config->value(key).toStringList();
}

ZDate ZLibraryInfo::buildDate()
{
    return ZDate::fromString(ZString::fromLatin1("2014-09-11"), Zo::ISODate);
}

#define ZO_LIBINFO_STR2(x) #x
#define ZO_LIBINFO_STR(x) ZO_LIBINFO_STR2(x)
#if defined(__clang__)
#  define ZO_LIBINFO_COMPILER "Clang " ZO_LIBINFO_STR(__clang_major__) "." ZO_LIBINFO_STR(__clang_minor__) \
        "." ZO_LIBINFO_STR(__clang_patchlevel__)
#elif defined(__GNUC__)
#  define ZO_LIBINFO_COMPILER "GCC " ZO_LIBINFO_STR(__GNUC__) "." ZO_LIBINFO_STR(__GNUC_MINOR__) \
        "." ZO_LIBINFO_STR(__GNUC_PATCHLEVEL__)
#else
#  define ZO_LIBINFO_COMPILER "unknown compiler"
#endif
#if __SIZEOF_POINTER__ == 8
#  define ZO_LIBINFO_WORD "64 bit"
#else
#  define ZO_LIBINFO_WORD "32 bit"
#endif

const char *ZLibraryInfo::build()
{
    // The library is always the debug build (see src/platform/README.md).
    return "Zo 5.3.2 (Sep 11 2014, " ZO_LIBINFO_COMPILER ", " ZO_LIBINFO_WORD ", debug build)";
}

bool ZLibraryInfo::isDebugBuild()
{
    return true;
}
