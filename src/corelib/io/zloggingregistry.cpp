#include "corelib/io/zloggingregistry_p.h"

#include "corelib/global/zglobalstatic.h"
#include "corelib/global/zlogging.h"
#include "corelib/io/zdir.h"
#include "corelib/io/zfile.h"
#include "corelib/io/zstandardpaths.h"
#include "corelib/io/ztextstream.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstringlist.h"

#include <cstring>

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

ZVector<ZLoggingFilterRule> parseRules(const ZString &content, const ZString &section)
{
    ZLoggingSettingsParser parser;
    parser.setSection(section);
    parser.setContent(content);
    return parser.rules();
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

void ZLoggingRegistry::init()
{
    ZVector<ZLoggingFilterRule> env;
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
    const ZByteArray rulesText = zgetenv("ZO_LOGGING_RULES");
    if (!rulesText.isEmpty())
        env += parseRules(ZString::fromLocal8Bit(rulesText.constData(), rulesText.size()),
                          ZLatin1String(rulesSection));

    ZVector<ZLoggingFilterRule> config;
    const ZString configFile = ZStandardPaths::locate(ZStandardPaths::SharedConfigurationLocation,
                                                      ZLatin1String("ZoProject/zologging.ini"));
    if (!configFile.isEmpty() && readTextFile(configFile, &content)) {
        if (loggingDebug())
            logLoading(configFile);
        config = parseRules(content, ZString());
    }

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
