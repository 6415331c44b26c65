#include "corelib/tools/zcommandlineparser.h"

#include "shared/messagecapture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

typedef std::vector<std::string> Strings;

ZString z(const std::string &s)
{
    return ZString::fromUtf8(s.c_str(), int(s.size()));
}

ZStringList toList(const Strings &items)
{
    ZStringList list;
    for (const std::string &item : items)
        list.append(z(item));
    return list;
}

Strings fromList(const ZStringList &list)
{
    Strings items;
    for (const ZString &s : list)
        items.push_back(s.toStdString());
    return items;
}

// "o,output:file" is an option named o and output taking a value named file;
// "v" is a switch.
void addOptions(ZCommandLineParser &parser, const Strings &declarations)
{
    for (const std::string &declaration : declarations) {
        const size_t colon = declaration.find(':');
        const std::string names = declaration.substr(0, colon);
        ZStringList nameList;
        size_t start = 0;
        for (;;) {
            const size_t comma = names.find(',', start);
            nameList.append(z(names.substr(start, comma - start)));
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        ZCommandLineOption option(nameList);
        if (colon != std::string::npos)
            option.setValueName(z(declaration.substr(colon + 1)));
        ASSERT_TRUE(parser.addOption(option)) << declaration;
    }
}

const char missingMode = 'S';

struct ParseCase
{
    const char *what;
    Strings options;
    Strings args; // after the program name
    bool ok;
    Strings found;      // optionNames
    Strings unknown;    // unknownOptionNames
    Strings positional;
    std::string error;  // errorText
    std::map<std::string, Strings> values;
    char mode = missingMode; // 'S' split into short options, 'W' whole word
};

const ParseCase parseCases[] = {
    // Clusters of one-letter names.
    { "cluster of switches", { "a", "b", "c" }, { "-abc" }, true, { "a", "b", "c" }, {}, {}, "", {} },
    { "value glued", { "o:file", "v" }, { "-ofile" }, true, { "o" }, {}, {}, "", { { "o", { "file" } } } },
    { "value after =", { "o:file" }, { "-o=file" }, true, { "o" }, {}, {}, "", { { "o", { "file" } } } },
    { "value in next argument", { "o:file" }, { "-o", "file" }, true, { "o" }, {}, {}, "",
      { { "o", { "file" } } } },
    { "empty value after =", { "o:file" }, { "-o=" }, true, { "o" }, {}, {}, "", { { "o", { "" } } } },
    { "only one = is skipped", { "o:file" }, { "-o==x" }, true, { "o" }, {}, {}, "", { { "o", { "=x" } } } },
    { "value-taking letter ends the cluster", { "a", "o:file" }, { "-aofile" }, true, { "a", "o" }, {}, {},
      "", { { "o", { "file" } } } },
    { "value-taking last letter takes the next argument", { "b", "a:x" }, { "-ba", "val" }, true,
      { "b", "a" }, {}, {}, "", { { "a", { "val" } } } },
    { "missing value alone", { "o:file" }, { "-o" }, false, { "o" }, {}, {}, "Missing value after '-o'.",
      { { "o", {} } } },
    { "missing value names the whole cluster", { "a", "b", "c:file" }, { "-abc" }, false,
      { "a", "b", "c" }, {}, {}, "Missing value after '-abc'.", {} },
    { "switch with a value", { "v" }, { "-v=1" }, false, { "v" }, {}, {}, "Unexpected value after '-v'.", {} },
    { "switch with a value at the end of a cluster", { "a", "v" }, { "-av=1" }, false, { "a", "v" }, {}, {},
      "Unexpected value after '-av'.", {} },
    { "word as letters", { "v,version" }, { "-version" }, false, { "v" }, { "e", "r", "s", "i", "o", "n" },
      {}, "Unknown options: e, r, s, i, o, n.", {} },
    { "unknown letter does not stop the cluster", { "a", "b" }, { "-axb" }, false, { "a", "b" }, { "x" }, {},
      "Unknown option 'x'.", {} },
    { "value-taking option takes a dashed argument", { "o:file", "v" }, { "-o", "-v" }, true, { "o" }, {}, {},
      "", { { "o", { "-v" } } } },

    // Whole words after one dash.
    { "whole word with value", { "file:name" }, { "-file=a.txt" }, true, { "file" }, {}, {}, "",
      { { "file", { "a.txt" } } }, 'W' },
    { "whole word value in next argument", { "file:name" }, { "-file", "a.txt" }, true, { "file" }, {}, {}, "",
      { { "file", { "a.txt" } } }, 'W' },
    { "whole word switch with value", { "verbose" }, { "-verbose=1" }, false, { "verbose" }, {}, {},
      "Unexpected value after '-verbose'.", {}, 'W' },
    { "whole word unknown", { "verbose" }, { "-verb" }, false, {}, { "verb" }, {}, "Unknown option 'verb'.", {},
      'W' },
    { "whole word lone dash", { "verbose" }, { "-" }, true, {}, {}, { "-" }, "", {}, 'W' },
    { "whole word missing value", { "file:name" }, { "-file" }, false, { "file" }, {}, {},
      "Missing value after '-file'.", {}, 'W' },

    // Double dash.
    { "value keeps further =", { "define:expr" }, { "--define=a=b" }, true, { "define" }, {}, {}, "",
      { { "define", { "a=b" } } } },
    { "double dash for a one-letter name", { "v" }, { "--v" }, true, { "v" }, {}, {}, "", {} },
    { "double dash value in next argument", { "file:f" }, { "--file", "x" }, true, { "file" }, {}, {}, "",
      { { "file", { "x" } } } },
    { "double dash missing value", { "file:f" }, { "--file" }, false, { "file" }, {}, {},
      "Missing value after '--file'.", {} },
    { "double dash switch with value", { "verbose" }, { "--verbose=1" }, false, { "verbose" }, {}, {},
      "Unexpected value after '--verbose'.", {} },
    { "double dash empty value", { "file:f" }, { "--file=" }, true, { "file" }, {}, {}, "",
      { { "file", { "" } } } },
    { "unknown with value", {}, { "--foo=bar" }, false, {}, { "foo" }, {}, "Unknown option 'foo'.", {} },
    { "several unknown", { "a" }, { "--unknown", "-z" }, false, {}, { "unknown", "z" }, {},
      "Unknown options: unknown, z.", {} },
    { "empty long name", { "a" }, { "--=x" }, false, {}, { "" }, {}, "Unknown option ''.", {} },

    // Positional arguments.
    { "after -- everything is positional", { "x" }, { "--", "-x", "--" }, true, {}, {}, { "-x", "--" }, "", {} },
    { "a lone dash is positional", {}, { "-" }, true, {}, {}, { "-" }, "", {} },
    { "positional between options", { "v", "o:f" }, { "a", "-v", "b", "-o", "c", "d" }, true, { "v", "o" }, {},
      { "a", "b", "d" }, "", { { "o", { "c" } } } },
    { "value argument may contain =", { "o:f" }, { "-o", "a=b" }, true, { "o" }, {}, {}, "",
      { { "o", { "a=b" } } } },
    { "next argument after -- is a value", { "o:f" }, { "-o", "--", "-x" }, false, { "o" }, { "x" }, {},
      "Unknown option 'x'.", { { "o", { "--" } } } },

    // Repeats.
    { "value given twice", { "o:f" }, { "-o", "x", "--o=y" }, true, { "o", "o" }, {}, {}, "",
      { { "o", { "x", "y" } } } },
    { "switch given twice", { "v" }, { "-v", "-v" }, true, { "v", "v" }, {}, {}, "", {} },
    { "names recorded as written", { "v,verbose" }, { "--verbose", "-v" }, true, { "verbose", "v" }, {}, {}, "",
      {} },
    { "unknown repeats", {}, { "-x", "-x" }, false, {}, { "x", "x" }, {}, "Unknown options: x, x.", {} },

    // Several failures: the last value error wins; unknown names only show in their list.
    { "unexpected then missing", { "v", "o:f" }, { "-v=1", "-o" }, false, { "v", "o" }, {}, {},
      "Missing value after '-o'.", {} },
    { "two unexpected values", { "v,verbose" }, { "--verbose=1", "-v=2" }, false, { "verbose", "v" }, {}, {},
      "Unexpected value after '-v'.", {} },
    { "unknown next to a value error", { "v" }, { "-x", "-v=1" }, false, { "v" }, { "x" }, {},
      "Unexpected value after '-v'.", {} },
};

} // namespace

TEST(ZCommandLineParser, ParseTable)
{
    for (const ParseCase &c : parseCases) {
        SCOPED_TRACE(c.what);
        ZoTest::WarningCapture warnings;
        ZCommandLineParser parser;
        if (c.mode == 'W')
            parser.setSingleDashWordOptionMode(ZCommandLineParser::WholeWordAsOption);
        addOptions(parser, c.options);
        ZStringList args = toList(c.args);
        args.prepend(ZString::fromLatin1("prog"));
        EXPECT_EQ(parser.parse(args), c.ok);
        EXPECT_EQ(fromList(parser.optionNames()), c.found);
        EXPECT_EQ(fromList(parser.unknownOptionNames()), c.unknown);
        EXPECT_EQ(fromList(parser.positionalArguments()), c.positional);
        EXPECT_EQ(parser.errorText().toStdString(), c.error);
        for (const auto &entry : c.values) {
            EXPECT_EQ(fromList(parser.values(z(entry.first))), entry.second) << entry.first;
            const std::string last = entry.second.empty() ? std::string() : entry.second.back();
            EXPECT_EQ(parser.value(z(entry.first)).toStdString(), last) << entry.first;
        }
        EXPECT_EQ(warnings.seen, Strings());
    }
}

// Asked under any alias, an option counts as set when given under another.
TEST(ZCommandLineParser, IsSetThroughAliases)
{
    ZCommandLineParser parser;
    const ZCommandLineOption help = parser.addHelpOption();
    const ZCommandLineOption version = parser.addVersionOption();
    ZCommandLineOption other(ZString::fromLatin1("x"));
    ASSERT_TRUE(parser.addOption(other));

    ASSERT_TRUE(parser.parse(toList({ "prog", "-h" })));
    EXPECT_TRUE(parser.isSet(ZString::fromLatin1("help")));
    EXPECT_TRUE(parser.isSet(ZString::fromLatin1("?")));
    EXPECT_TRUE(parser.isSet(help));
    EXPECT_FALSE(parser.isSet(version));
    EXPECT_FALSE(parser.isSet(other));

    // The word-as-letters failure still leaves v, so version counts as set.
    EXPECT_FALSE(parser.parse(toList({ "prog", "-version" })));
    EXPECT_TRUE(parser.isSet(ZString::fromLatin1("version")));
    EXPECT_FALSE(parser.isSet(help));

    // An option whose names were all refused is never set.
    ZoTest::WarningCapture warnings;
    const ZCommandLineOption nameless(ZString::fromLatin1("-v"));
    EXPECT_FALSE(parser.isSet(nameless));
    EXPECT_EQ(warnings.seen.size(), 1u); // the name check only
}

TEST(ZCommandLineParser, BuiltInOptions)
{
    ZCommandLineParser parser;
    const ZCommandLineOption help = parser.addHelpOption();
    EXPECT_EQ(fromList(help.names()), (Strings{ "?", "h", "help" }));
    EXPECT_EQ(help.description().toStdString(), "Displays this help.");
    EXPECT_TRUE(help.valueName().isEmpty());
    EXPECT_TRUE(help.defaultValues().isEmpty());
    const ZCommandLineOption version = parser.addVersionOption();
    EXPECT_EQ(fromList(version.names()), (Strings{ "v", "version" }));
    EXPECT_EQ(version.description().toStdString(), "Displays version information.");
    EXPECT_TRUE(version.valueName().isEmpty());
}

TEST(ZCommandLineParser, DefaultValues)
{
    ZCommandLineParser parser;
    ZCommandLineOption option(ZString::fromLatin1("level"), ZString(), ZString::fromLatin1("n"));
    option.setDefaultValues(toList({ "1", "2" }));
    ASSERT_TRUE(parser.addOption(option));
    ZCommandLineOption noDefault(ZString::fromLatin1("name"), ZString(), ZString::fromLatin1("n"));
    ASSERT_TRUE(parser.addOption(noDefault));

    ASSERT_TRUE(parser.parse(toList({ "prog" })));
    EXPECT_EQ(fromList(parser.values(option)), (Strings{ "1", "2" }));
    EXPECT_EQ(parser.value(option).toStdString(), "2");
    EXPECT_FALSE(parser.isSet(option));
    EXPECT_TRUE(parser.values(noDefault).isEmpty());
    EXPECT_TRUE(parser.value(noDefault).isEmpty());

    // Values found replace the defaults.
    ASSERT_TRUE(parser.parse(toList({ "prog", "--level", "7" })));
    EXPECT_EQ(fromList(parser.values(ZString::fromLatin1("level"))), Strings{ "7" });

    // The parser keeps its own copy: changing the caller's option changes nothing.
    option.setDefaultValue(ZString::fromLatin1("9"));
    ASSERT_TRUE(parser.parse(toList({ "prog" })));
    EXPECT_EQ(parser.value(ZString::fromLatin1("level")).toStdString(), "2");
}

TEST(ZCommandLineParser, Registration)
{
    ZCommandLineParser parser;
    ASSERT_TRUE(parser.addOption(ZCommandLineOption(toList({ "a", "alpha" }))));

    // One taken name refuses the whole option.
    EXPECT_FALSE(parser.addOption(ZCommandLineOption(toList({ "beta", "alpha" }))));
    EXPECT_FALSE(parser.addOption(ZCommandLineOption(toList({ "a" }))));
    {
        ZoTest::WarningCapture warnings;
        EXPECT_FALSE(parser.addOption(ZCommandLineOption(toList({ "-b" }))));
        EXPECT_FALSE(parser.addOption(ZCommandLineOption(ZStringList())));
        EXPECT_EQ(warnings.seen.size(), 2u); // from the name checks, none from addOption
    }
    EXPECT_FALSE(parser.parse(toList({ "prog", "--beta" })));
    EXPECT_EQ(fromList(parser.unknownOptionNames()), Strings{ "beta" });

    // Names are case-sensitive.
    EXPECT_TRUE(parser.addOption(ZCommandLineOption(toList({ "A" }))));

    // Options added after a parse take part in the next one; a new parse replaces old results.
    ASSERT_TRUE(parser.addOption(ZCommandLineOption(toList({ "beta" }), ZString(), ZString::fromLatin1("v"))));
    EXPECT_TRUE(parser.parse(toList({ "prog", "--beta", "x", "pos", "-A" })));
    EXPECT_EQ(fromList(parser.optionNames()), (Strings{ "beta", "A" }));
    EXPECT_TRUE(parser.unknownOptionNames().isEmpty());
    EXPECT_TRUE(parser.errorText().isEmpty());
    EXPECT_EQ(fromList(parser.positionalArguments()), Strings{ "pos" });
    EXPECT_TRUE(parser.parse(toList({ "prog" })));
    EXPECT_TRUE(parser.optionNames().isEmpty());
    EXPECT_TRUE(parser.positionalArguments().isEmpty());
    EXPECT_TRUE(parser.values(ZString::fromLatin1("beta")).isEmpty());
    // An error of an earlier parse does not survive a later one.
    EXPECT_FALSE(parser.parse(toList({ "prog", "--beta" })));
    EXPECT_EQ(parser.errorText().toStdString(), "Missing value after '--beta'.");
    EXPECT_TRUE(parser.parse(toList({ "prog", "-a" })));
    EXPECT_TRUE(parser.errorText().isEmpty());
}

TEST(ZCommandLineParser, PositionalDescriptionsAndApplicationDescription)
{
    ZCommandLineParser parser;
    EXPECT_TRUE(parser.applicationDescription().isEmpty());
    parser.setApplicationDescription(ZString::fromLatin1("Copies files."));
    EXPECT_EQ(parser.applicationDescription().toStdString(), "Copies files.");
    // Descriptions do not constrain what is parsed.
    parser.addPositionalArgument(ZString::fromLatin1("source"), ZString::fromLatin1("From."));
    EXPECT_TRUE(parser.parse(toList({ "prog", "a", "b", "c" })));
    EXPECT_EQ(parser.positionalArguments().size(), 3);
}

TEST(ZCommandLineParser, QueriesWarn)
{
    const std::string before = "ZCommandLineParser: call process() or parse() before ";
    {
        SCOPED_TRACE("before any parse");
        ZCommandLineParser parser;
        ASSERT_TRUE(parser.addOption(ZCommandLineOption(toList({ "o" }), ZString(), ZString::fromLatin1("v"),
                                                        ZString::fromLatin1("d"))));
        ZoTest::WarningCapture warnings;
        EXPECT_EQ(parser.value(ZString::fromLatin1("o")).toStdString(), "d"); // answers from defaults
        EXPECT_FALSE(parser.isSet(ZString::fromLatin1("o")));
        EXPECT_EQ(fromList(parser.values(ZString::fromLatin1("o"))), Strings{ "d" });
        EXPECT_TRUE(parser.positionalArguments().isEmpty());
        EXPECT_TRUE(parser.optionNames().isEmpty());
        EXPECT_TRUE(parser.unknownOptionNames().isEmpty());
        EXPECT_TRUE(parser.errorText().isEmpty()); // errorText does not warn
        EXPECT_EQ(warnings.seen, (Strings{ before + "value", before + "values", before + "isSet",
                                           before + "values", before + "positionalArguments",
                                           before + "optionNames", before + "unknownOptionNames" }));
    }
    {
        SCOPED_TRACE("a failed parse counts as a parse");
        ZCommandLineParser parser;
        ZoTest::WarningCapture warnings;
        EXPECT_FALSE(parser.parse(ZStringList()));
        EXPECT_TRUE(parser.errorText().isEmpty());
        EXPECT_TRUE(parser.positionalArguments().isEmpty());
        EXPECT_EQ(warnings.seen, Strings{ "ZCommandLineParser: argument list cannot be empty, it should contain "
                                          "at least the executable name" });
    }
    {
        SCOPED_TRACE("names no option has");
        ZCommandLineParser parser;
        ASSERT_TRUE(parser.addOption(ZCommandLineOption(ZString::fromLatin1("known"))));
        ASSERT_TRUE(parser.parse(toList({ "prog", "--known" })));
        ZoTest::WarningCapture warnings;
        EXPECT_FALSE(parser.isSet(ZString::fromLatin1("nope")));
        EXPECT_TRUE(parser.values(ZString::fromLatin1("nope")).isEmpty());
        EXPECT_TRUE(parser.value(ZString::fromLatin1("other")).isEmpty());
        // Found directly: no look-up, no warning.
        EXPECT_TRUE(parser.isSet(ZString::fromLatin1("known")));
        EXPECT_EQ(warnings.seen, (Strings{ "ZCommandLineParser: option not defined: \"nope\"",
                                           "ZCommandLineParser: option not defined: \"nope\"",
                                           "ZCommandLineParser: option not defined: \"other\"" }));
    }
}
