#include "corelib/io/zloggingregistry_p.h"

#include "corelib/codecs/ztextcodec.h"
#include "corelib/global/zglobalstatic.h"
#include "corelib/global/zlogging.h"
#include "corelib/io/zabstractfileengine.h"
#include "corelib/io/zabstractfileengine_p.h"
#include "corelib/io/zdir.h"
#include "corelib/io/zfile.h"
#include "corelib/io/zstandardpaths.h"
#include "corelib/io/ztextstream.h"
#include "corelib/kernel/zenvironment_p.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstringlist.h"

#include <sys/stat.h>

#include <atomic>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

namespace {

Z_GLOBAL_STATIC(ZLoggingRegistry, g_loggingRegistry)

const char rulesSection[] = "Rules";

bool loggingDebug()
{
    static const bool set = zEnvironmentVariableIsSet("ZO_LOGGING_DEBUG");
    return set;
}

// Reads a whole rules file through a text stream, so a byte-order mark picks the encoding;
// false when the file cannot be opened.
bool readTextFile(const ZString &path, ZString *content)
{
    ZFile file(path);
    if (!file.open(ZIODevice::ReadOnly | ZIODevice::Text))
        return false;
    ZTextStream stream(&file);
    *content = stream.readAll();
    return true;
}

void logLoading(const ZString &path)
{
    ZMessageLogger(__FILE__, __LINE__, "ZLoggingRegistry::init", "zo.core.logging")
        .debug("Loading \"%s\" ...", ZDir::toNativeSeparators(path).toUtf8().constData());
}

ZVector<ZLoggingFilterRule> parseRules(const ZString &content, const ZString &section,
                                       int *malformed = nullptr)
{
    ZLoggingSettingsParser parser;
    parser.setSection(section);
    parser.setContent(content);
    if (malformed)
        *malformed = parser.malformedLines();
    return parser.rules();
}

// A variable's value (empty when unset) read without a heap block in the common case.
class EnvValue
{
public:
    explicit EnvValue(const char *name)
    {
        size_t needed = 0;
        const int result = zo_getenv_s(&needed, small, sizeof small, name);
        if (result == 0) {
            text = small;
            length = strlen(small);
        } else if (result == 34) {
            const ZByteArray value = zgetenv(name);
            large.assign(value.constData(), size_t(value.size()));
            text = large.c_str();
            length = large.size();
        }
    }
    bool operator==(const std::string &other) const
    {
        return other.size() == length && memcmp(other.data(), text, length) == 0;
    }
    std::string toStdString() const { return std::string(text, length); }

private:
    char small[256];
    std::string large;
    const char *text = "";
    size_t length = 0;
};

// Every construction of the application looks for the configuration file, and most find
// none. The candidate paths follow only the XDG variables, HOME, the standard paths' test
// mode and the locale codec, so they are worked out again only when one of those changed;
// each init still tests every candidate on disk, so a file that appears is seen at once.
// A found file's rules are kept with its stat identity and reused while that identity
// holds, except for a file written in the last seconds (a rewrite within the file system's
// timestamp granularity could keep size and times), a file with malformed lines (their
// warnings come again with every read) and a path a file-engine handler takes over.
struct ConfigFileSource
{
    struct Candidate
    {
        ZString path;
        ZByteArray nativePath;
    };

    std::mutex mutex;
    bool candidatesKnown = false;
    std::string xdgConfigHome, home, xdgConfigDirs;
    bool testMode = false;
    ZTextCodec *codec = nullptr;
    std::vector<Candidate> candidates;

    bool rulesKnown = false;
    ZString rulesPath;
    ZTextCodec *rulesCodec = nullptr;
    struct stat rulesIdentity = {};
    ZVector<ZLoggingFilterRule> rules;

    std::atomic<int> reads{0};
};

ConfigFileSource &configFileSource()
{
    static ConfigFileSource source;
    return source;
}

const char configFileName[] = "ZoProject/zologging.ini";

// Lets two stats of one path tell whether the file may have changed in between.
bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size
        && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec
        && a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Written long enough ago that a later write must move its modification time.
bool settled(const struct stat &st)
{
    const time_t margin = 2; // coarser than any local file system's timestamps
    struct timespec now;
    if (clock_gettime(CLOCK_REALTIME, &now) != 0)
        return false;
    return st.st_mtim.tv_sec + margin < now.tv_sec;
}

bool takenByHandler(const ZString &path)
{
    ZAbstractFileEngine *engine = zo_handlerCreate(path);
    delete engine;
    return engine != nullptr;
}

// The rules of the first configuration file found, as ZStandardPaths::locate finds it.
ZVector<ZLoggingFilterRule> readConfigFileRules()
{
    ConfigFileSource &source = configFileSource();
    const EnvValue xdgConfigHome("XDG_CONFIG_HOME");
    const EnvValue home("HOME");
    const EnvValue xdgConfigDirs("XDG_CONFIG_DIRS");
    const bool testMode = ZStandardPaths::isTestModeEnabled();
    ZTextCodec *const codec = ZTextCodec::codecForLocale();

    std::unique_lock<std::mutex> locker(source.mutex);
    if (!source.candidatesKnown || !(xdgConfigHome == source.xdgConfigHome) || !(home == source.home)
        || !(xdgConfigDirs == source.xdgConfigDirs) || testMode != source.testMode
        || codec != source.codec) {
        source.candidates.clear();
        const ZString fileName = ZLatin1String(configFileName);
        for (const ZString &dir : ZStandardPaths::standardLocations(ZStandardPaths::SharedConfigurationLocation)) {
            const ZString path = dir + ZLatin1Char('/') + fileName;
            source.candidates.push_back({ path, path.toLocal8Bit() });
        }
        source.xdgConfigHome = xdgConfigHome.toStdString();
        source.home = home.toStdString();
        source.xdgConfigDirs = xdgConfigDirs.toStdString();
        source.testMode = testMode;
        source.codec = codec;
        source.candidatesKnown = true;
    }

    const ConfigFileSource::Candidate *found = nullptr;
    struct stat st;
    for (const ConfigFileSource::Candidate &candidate : source.candidates) {
        if (::stat(candidate.nativePath.constData(), &st) == 0 && S_ISREG(st.st_mode)) {
            found = &candidate;
            break;
        }
    }
    if (!found)
        return ZVector<ZLoggingFilterRule>();
    const ZString path = found->path;

    if (source.rulesKnown && source.rulesPath == path && source.rulesCodec == codec
        && sameFile(source.rulesIdentity, st) && !takenByHandler(path)) {
        const ZVector<ZLoggingFilterRule> rules = source.rules;
        locker.unlock();
        if (loggingDebug())
            logLoading(path);
        return rules;
    }
    source.rulesKnown = false;
    source.rules.clear();
    locker.unlock();

    // Read and parsed outside the lock: the parser may log.
    ZString content;
    if (!readTextFile(path, &content))
        return ZVector<ZLoggingFilterRule>();
    source.reads.fetch_add(1, std::memory_order_relaxed);
    if (loggingDebug())
        logLoading(path);
    int malformed = 0;
    const ZVector<ZLoggingFilterRule> rules = parseRules(content, ZString(), &malformed);

    if (malformed == 0 && settled(st) && !takenByHandler(path)) {
        locker.lock();
        source.rulesKnown = true;
        source.rulesPath = path;
        source.rulesCodec = codec;
        source.rulesIdentity = st;
        source.rules = rules;
    }
    return rules;
}

} // namespace

ZLoggingFilterRule::ZLoggingFilterRule(const ZString &patternText, bool enabled) : enabled(enabled)
{
    parse(patternText);
}

void ZLoggingFilterRule::parse(const ZString &patternText)
{
    ZString p = patternText;
    static const struct { const char *suffix; int type; } typeSuffixes[] = {
        { ".debug", ZtDebugMsg }, { ".warning", ZtWarningMsg }, { ".critical", ZtCriticalMsg }
    };
    messageType = -1;
    for (const auto &entry : typeSuffixes) {
        if (p.endsWith(ZLatin1String(entry.suffix))) {
            p.chop(int(strlen(entry.suffix)));
            messageType = entry.type;
            break;
        }
    }

    if (!p.contains(ZLatin1Char('*'))) {
        matchKind = Exact;
    } else {
        matchKind = Invalid;
        if (p.endsWith(ZLatin1Char('*'))) {
            p.chop(1);
            matchKind |= Prefix;
        }
        if (p.startsWith(ZLatin1Char('*'))) {
            p.remove(0, 1);
            matchKind |= Suffix;
        }
        if (p.contains(ZLatin1Char('*')))
            matchKind = Invalid;
    }
    pattern = p;
}

int ZLoggingFilterRule::pass(const ZString &categoryName, ZoMsgType type) const
{
    if (messageType != -1 && messageType != int(type))
        return 0;
    const int verdict = enabled ? 1 : -1;
    if (matchKind == Exact)
        return categoryName == pattern ? verdict : 0;
    if (matchKind == Invalid)
        return 0;

    const int idx = categoryName.indexOf(pattern);
    if (idx < 0)
        return 0;
    if (matchKind == Contains)
        return verdict;
    if (matchKind == Prefix && idx == 0)
        return verdict;
    // Only the first occurrence counts: "*b" does not match "bab".
    if (matchKind == Suffix && idx == categoryName.size() - pattern.size())
        return verdict;
    return 0;
}

void ZLoggingSettingsParser::setContent(const ZString &content)
{
    parsedRules.clear();
    malformed = 0;
    const ZStringList lines = content.split(ZLatin1Char('\n'));
    for (const ZString &rawLine : lines) {
        ZString line = rawLine.simplified();
        line.remove(ZLatin1Char(' '));

        if (line.startsWith(ZLatin1Char(';')))
            continue;
        if (line.startsWith(ZLatin1Char('[')) && line.endsWith(ZLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2);
            continue;
        }
        if (section != ZLatin1String(rulesSection))
            continue;

        const int equal = line.indexOf(ZLatin1Char('='));
        if (equal == -1 || line.lastIndexOf(ZLatin1Char('=')) != equal)
            continue;
        const ZString valueText = line.mid(equal + 1);
        int value = -1;
        if (valueText == ZLatin1String("true"))
            value = 1;
        else if (valueText == ZLatin1String("false"))
            value = 0;
        ZLoggingFilterRule rule(line.left(equal), value == 1);
        if (rule.matchKind != ZLoggingFilterRule::Invalid && value != -1) {
            parsedRules.append(rule);
        } else {
            ++malformed;
            ZMessageLogger(__FILE__, __LINE__, "ZLoggingSettingsParser::setContent", "zo.core.logging")
                .warning("Ignoring malformed logging rule: '%s'", line.toUtf8().constData());
        }
    }
}

ZLoggingRegistry::ZLoggingRegistry() : categoryFilter(defaultCategoryFilter) {}

ZLoggingRegistry *ZLoggingRegistry::instance()
{
    return g_loggingRegistry();
}

void ZLoggingRegistry::registerCategory(ZLoggingCategory *category)
{
    ZMutexLocker locker(&registryMutex);
    if (!categories.contains(category)) {
        categories.append(category);
        (*categoryFilter)(category);
    }
}

void ZLoggingRegistry::unregisterCategory(ZLoggingCategory *category)
{
    ZMutexLocker locker(&registryMutex);
    categories.removeOne(category);
}

ZLoggingCategory::CategoryFilter ZLoggingRegistry::installFilter(ZLoggingCategory::CategoryFilter filter)
{
    ZMutexLocker locker(&registryMutex);
    if (!filter)
        filter = defaultCategoryFilter;
    ZLoggingCategory::CategoryFilter old = categoryFilter;
    categoryFilter = filter;
    for (ZLoggingCategory *category : categories)
        (*categoryFilter)(category);
    return old;
}

void ZLoggingRegistry::setApiRules(const ZString &content)
{
    // Parsed before the lock: the parser may log.
    const ZVector<ZLoggingFilterRule> rules = parseRules(content, ZLatin1String(rulesSection));

    ZMutexLocker locker(&registryMutex);
    if (loggingDebug())
        ZMessageLogger(__FILE__, __LINE__, "ZLoggingRegistry::setApiRules", "zo.core.logging")
            .debug("Loading logging rules set by Zo API ...");
    apiRules = rules;
    updateRules();
}

int ZLoggingRegistry::configFileReads()
{
    return configFileSource().reads.load(std::memory_order_relaxed);
}

void ZLoggingRegistry::init()
{
    ZVector<ZLoggingFilterRule> env;
    // Most processes set neither variable: test before copying.
    if (!zEnvironmentVariableIsEmpty("ZO_LOGGING_CONF")) {
        const ZByteArray rulesFile = zgetenv("ZO_LOGGING_CONF");
        ZString content;
        if (!rulesFile.isEmpty()) {
            const ZString path = ZFile::decodeName(rulesFile);
            if (readTextFile(path, &content)) {
                if (loggingDebug())
                    logLoading(path);
                env = parseRules(content, ZString());
            }
        }
    }
    if (!zEnvironmentVariableIsEmpty("ZO_LOGGING_RULES")) {
        const ZByteArray rulesText = zgetenv("ZO_LOGGING_RULES");
        if (!rulesText.isEmpty())
            env += parseRules(ZString::fromLocal8Bit(rulesText.constData(), rulesText.size()),
                              ZLatin1String(rulesSection));
    }

    const ZVector<ZLoggingFilterRule> config = readConfigFileRules();

    ZMutexLocker locker(&registryMutex);
    // Rebuild also when a source went away, so that init reflects the sources as they are now.
    const bool changed = !env.isEmpty() || !config.isEmpty() || !envRules.isEmpty() || !configRules.isEmpty();
    envRules = env;
    configRules = config;
    if (changed)
        updateRules();
}

void ZLoggingRegistry::updateRules()
{
    if (categoryFilter != defaultCategoryFilter)
        return;
    activeRules = configRules;
    activeRules += apiRules;
    activeRules += envRules;
    for (ZLoggingCategory *category : categories)
        defaultCategoryFilter(category);
}

void ZLoggingRegistry::defaultCategoryFilter(ZLoggingCategory *category)
{
    ZLoggingRegistry *registry = g_loggingRegistry();
    const char *name = category->categoryName();

    // The framework's own categories are quiet in debug unless a rule says otherwise.
    bool debug = !(name[0] == 'z' && name[1] == 'o' && (name[2] == '\0' || name[2] == '.'));
    bool warning = true;
    bool critical = true;

    if (registry && !registry->activeRules.isEmpty()) {
        const ZString categoryName = ZString::fromLatin1(name);
        for (const ZLoggingFilterRule &rule : registry->activeRules) {
            int answer = rule.pass(categoryName, ZtDebugMsg);
            if (answer)
                debug = answer > 0;
            answer = rule.pass(categoryName, ZtWarningMsg);
            if (answer)
                warning = answer > 0;
            answer = rule.pass(categoryName, ZtCriticalMsg);
            if (answer)
                critical = answer > 0;
        }
    }

    category->setEnabled(ZtDebugMsg, debug);
    category->setEnabled(ZtWarningMsg, warning);
    category->setEnabled(ZtCriticalMsg, critical);
}
