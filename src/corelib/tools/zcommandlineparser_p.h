#ifndef ZCOMMANDLINEPARSER_P_H
#define ZCOMMANDLINEPARSER_P_H

#include "corelib/tools/zcommandlineparser.h"
#include "corelib/tools/zhash.h"
#include "corelib/tools/zvector.h"

struct PositionalArgumentSpec
{
    ZString name;
    ZString description;
    ZString syntax;
};

class ZCommandLineParserPrivate
{
public:
    typedef ZStringList::const_iterator ArgumentIterator;

    bool parse(const ZStringList &args);
    // Files name under foundNames or unknownNames; true when an option has it.
    bool recordFoundName(const ZString &optionName);
    // Takes the value of a known option from the argument or the one after it (moving
    // argumentIterator); false, with lastError set, for a missing or unexpected value.
    bool takeOptionValue(const ZString &optionName, const ZString &argument,
                         ArgumentIterator *argumentIterator, ArgumentIterator argsEnd);
    void appendValue(int optionOffset, const ZString &value);
    // The cluster form -abc in SplitIntoShortOptions mode; false on any error.
    bool parseShortCluster(const ZString &argument, ArgumentIterator *argumentIterator,
                           ArgumentIterator argsEnd);
    ZStringList aliases(const ZString &name) const;
    void checkParsed(const char *method) const;
    // One help entry: the names column padded to nameWidth, then the description wrapped
    // to 79 columns with continuation lines under its first character.
    static ZString formatHelpEntry(const ZString &names, int nameWidth, const ZString &description);

    ZString lastError;
    ZList<ZCommandLineOption> optionList;
    ZHash<ZString, int> nameHash;
    ZHash<int, ZStringList> valueHash;
    ZStringList foundNames;
    ZStringList positionalValues;
    ZStringList unknownNames;
    ZString appDescription;
    ZVector<PositionalArgumentSpec> positionalSpecs;
    ZCommandLineParser::SingleDashWordOptionMode singleDashMode =
        ZCommandLineParser::SplitIntoShortOptions;
    bool versionOptionAdded = false;
    bool helpOptionAdded = false;
    bool parsePending = true;
};

#endif // ZCOMMANDLINEPARSER_P_H
