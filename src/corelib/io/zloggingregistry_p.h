#ifndef ZLOGGINGREGISTRY_P_H
#define ZLOGGINGREGISTRY_P_H

// The process-wide registry of logging categories and the filter rules that set their flags.
//
// Rule sources, lowest precedence first: built-in defaults, the configuration file, rules
// set by code, the file named by ZO_LOGGING_CONF, ZO_LOGGING_RULES. Within a source later
// lines win. Matching happens only when categories register or rules change.

#include "corelib/io/zloggingcategory.h"
#include "corelib/text/zstring.h"
#include "corelib/thread/zmutex.h"
#include "corelib/tools/zlist.h"
#include "corelib/tools/zvector.h"

class Z_CORE_EXPORT ZLoggingFilterRule
{
public:
    enum MatchKind { Invalid = 0x0, Exact = 0x1, Prefix = 0x2, Suffix = 0x4, Contains = Prefix | Suffix };

    ZLoggingFilterRule() = default;
    // patternText is the text left of "=", e.g. "zo.*.debug".
    ZLoggingFilterRule(const ZString &patternText, bool enabled);

    // 1 enables, -1 disables, 0 means the rule has no opinion.
    int pass(const ZString &categoryName, ZoMsgType type) const;

    ZString pattern;
    int messageType = -1;
    int matchKind = Invalid;
    bool enabled = false;

private:
    void parse(const ZString &patternText);
};

class Z_CORE_EXPORT ZLoggingSettingsParser
{
public:
    void setSection(const ZString &name) { section = name; }
    // One rule per line; "[Rules]" opens the only section that counts.
    void setContent(const ZString &content);
    ZVector<ZLoggingFilterRule> rules() const { return parsedRules; }
    // Lines of the last content that were warned about as malformed.
    int malformedLines() const { return malformed; }

private:
    ZString section;
    ZVector<ZLoggingFilterRule> parsedRules;
    int malformed = 0;
};

class Z_CORE_EXPORT ZLoggingRegistry
{
public:
    ZLoggingRegistry();

    void registerCategory(ZLoggingCategory *category);
    void unregisterCategory(ZLoggingCategory *category);

    // Reads the environment and configuration sources; the application object calls it.
    void init();

    void setApiRules(const ZString &content);

    // How many times init has read and parsed the configuration file, for tests: an
    // unchanged file is taken from the last read.
    static int configFileReads();

    ZLoggingCategory::CategoryFilter installFilter(ZLoggingCategory::CategoryFilter filter);

    // Null once destroyed at exit.
    static ZLoggingRegistry *instance();

private:
    void updateRules();
    static void defaultCategoryFilter(ZLoggingCategory *category);

    ZMutex registryMutex;
    ZVector<ZLoggingFilterRule> configRules;
    ZVector<ZLoggingFilterRule> envRules;
    ZVector<ZLoggingFilterRule> apiRules;
    ZVector<ZLoggingFilterRule> activeRules;
    ZList<ZLoggingCategory *> categories;
    ZLoggingCategory::CategoryFilter categoryFilter;

    friend class ZLoggingCategory;
};

#endif // ZLOGGINGREGISTRY_P_H
