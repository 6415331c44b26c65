#include "corelib/kernel/ztranslator.h"
#include "corelib/tools/zcommandlineparser.h"

#include "shared/coreapplicationfixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// The usage line starts with the application's program name, "prog" here.
class CommandLineHelp : public CoreApplicationFixture
{
protected:
    void SetUp() override
    {
        std::strcpy(arg0, "prog");
        createApplication();
    }
};

ZString z(const std::string &s)
{
    return ZString::fromUtf8(s.c_str(), int(s.size()));
}

std::string help(const ZCommandLineParser &parser)
{
    return parser.helpText().toStdString();
}

// The help text of a parser with one option x, so the indent is 6 and the room 73.
std::string entryOfX(const std::string &description)
{
    ZCommandLineParser parser;
    parser.addOption(ZCommandLineOption(ZString::fromLatin1("x"), z(description)));
    const std::string text = help(parser);
    const std::string head = "Usage: prog [options]\n\nOptions:\n";
    EXPECT_EQ(text.compare(0, head.size(), head), 0) << text;
    return text.substr(head.size());
}

} // namespace

TEST_F(CommandLineHelp, ColumnWidthFromTheLongestNames)
{
    ZCommandLineParser parser;
    parser.setApplicationDescription(ZString::fromLatin1("Converts things."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(ZCommandLineOption(ZStringList() << ZString::fromLatin1("o") << ZString::fromLatin1("output"),
                                        ZString::fromLatin1("Writes the result to the given file instead of the "
                                                            "standard output stream, creating it when needed."),
                                        ZString::fromLatin1("file")));
    // -o, --output <file> is 19 wide: the column is 20, descriptions start in column 24.
    EXPECT_EQ(help(parser),
              "Usage: prog [options]\n"
              "Converts things.\n"
              "\n"
              "Options:\n"
              "  -?, -h, --help       Displays this help.\n"
              "  -v, --version        Displays version information.\n"
              "  -o, --output <file>  Writes the result to the given file instead of the\n"
              "                       standard output stream, creating it when needed.\n");
}

TEST_F(CommandLineHelp, PositionalArgumentsOnly)
{
    ZCommandLineParser parser;
    parser.addPositionalArgument(ZString::fromLatin1("source"), ZString::fromLatin1("Read from here."));
    parser.addPositionalArgument(ZString::fromLatin1("dest"), ZString::fromLatin1("Write there."),
                                 ZString::fromLatin1("[dest]"));
    EXPECT_EQ(help(parser),
              "Usage: prog source [dest]\n"
              "\n"
              "Arguments:\n"
              "  source Read from here.\n"
              "  dest Write there.\n");

    parser.clearPositionalArguments();
    EXPECT_EQ(help(parser), "Usage: prog\n\n");
}

TEST_F(CommandLineHelp, OptionsAndArguments)
{
    ZCommandLineParser parser;
    parser.addOption(ZCommandLineOption(ZString::fromLatin1("verbose"), ZString::fromLatin1("Talks more.")));
    parser.addOption(ZCommandLineOption(ZString::fromLatin1("q")));
    parser.addPositionalArgument(ZString::fromLatin1("file"), ZString::fromLatin1("Inputs."),
                                 ZString::fromLatin1("[file...]"));
    // A positional name longer than the options' column pushes only its own description.
    parser.addPositionalArgument(ZString::fromLatin1("destination"), ZString::fromLatin1("Output folder."));
    EXPECT_EQ(help(parser),
              "Usage: prog [options] [file...] destination\n"
              "\n"
              "Options:\n"
              "  --verbose  Talks more.\n"
              "  -q         \n"
              "\n"
              "Arguments:\n"
              "  file       Inputs.\n"
              "  destination Output folder.\n");
}

struct WrapCase
{
    const char *what;
    std::string description;
    std::string entry;
};

TEST_F(CommandLineHelp, Wrapping)
{
    const std::string a73(73, 'a');
    const std::string indent(6, ' ');
    const WrapCase cases[] = {
        { "room-many characters fit", a73, "  -x  " + a73 + "\n" },
        { "one more goes alone on the next line", a73 + "a", "  -x  " + a73 + "\n" + indent + "a\n" },
        { "a word longer than two lines", a73 + a73 + "bb",
          "  -x  " + a73 + "\n" + indent + a73 + "\n" + indent + "bb\n" },
        { "break at the last blank", std::string(70, 'a') + " bbbb",
          "  -x  " + std::string(70, 'a') + "\n" + indent + "bbbb\n" },
        { "a blank just past the room", a73 + " b", "  -x  " + a73 + "\n" + indent + "b\n" },
        { "only one blank is dropped", a73 + "  b", "  -x  " + a73 + "\n" + indent + " b\n" },
        { "line feed forces a break", "a\nb", "  -x  a\n" + indent + "b\n" },
        { "line feed at the end", "ab\n", "  -x  ab\n\n" },
        // The line feed after a break counts as the one dropped blank.
        { "two line feeds", "a\n\nb", "  -x  a\n" + indent + "b\n" },
        { "three line feeds", "a\n\n\nb", "  -x  a\n" + indent + "\n" + indent + "b\n" },
        { "empty description", "", "  -x  \n" },
        { "tab is a break", std::string(70, 'a') + "\tbbbb",
          "  -x  " + std::string(70, 'a') + "\n" + indent + "bbbb\n" },
    };
    for (const WrapCase &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(entryOfX(c.description), c.entry);
    }
}

// A names column wider than the line leaves no room: every character gets its own line
// and the text still ends.
TEST_F(CommandLineHelp, NoRoomLeft)
{
    ZCommandLineParser parser;
    const std::string name(80, 'n');
    parser.addOption(ZCommandLineOption(z(name), ZString::fromLatin1("ab c")));
    const std::string indent(2 + 83 + 1, ' ');
    EXPECT_EQ(help(parser), "Usage: prog [options]\n\nOptions:\n"
                            "  --" + name + "  a\n" + indent + "b\n" + indent + "c\n");
}

// Random prose: no line passes 79 columns and breaking drops exactly the one blank.
TEST_F(CommandLineHelp, WrappedLinesStayWithinTheWidth)
{
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> wordLength(1, 14);
    std::uniform_int_distribution<int> wordCount(1, 60);
    std::uniform_int_distribution<int> nameLength(1, 30);
    for (int round = 0; round < 200; ++round) {
        std::string description;
        const int words = wordCount(random);
        for (int w = 0; w < words; ++w) {
            if (w)
                description += ' ';
            description += std::string(size_t(wordLength(random)), char('a' + w % 26));
        }
        const std::string name(size_t(nameLength(random)), 'n');
        ZCommandLineParser parser;
        parser.addOption(ZCommandLineOption(z(name), z(description)));
        const std::string text = help(parser);
        const std::string head = "Usage: prog [options]\n\nOptions:\n";
        ASSERT_EQ(text.compare(0, head.size(), head), 0);
        const size_t indent = 2 + (name.size() == 1 ? 2 : name.size() + 2) + 2;
        std::string joined;
        size_t pos = head.size();
        bool first = true;
        while (pos < text.size()) {
            const size_t end = text.find('\n', pos);
            ASSERT_NE(end, std::string::npos);
            const std::string line = text.substr(pos, end - pos);
            EXPECT_LE(line.size(), 79u) << line;
            ASSERT_GT(line.size(), indent);
            if (!first) {
                EXPECT_EQ(line.substr(0, indent), std::string(indent, ' '));
                joined += ' ';
            }
            EXPECT_NE(line[indent], ' ') << line;
            joined += line.substr(indent);
            first = false;
            pos = end + 1;
        }
        EXPECT_EQ(joined, description) << "round " << round;
    }
}

namespace {

// Answers only for the parser's own context.
class GermanTranslator : public ZTranslator
{
public:
    ZString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (std::strcmp(context, "ZCommandLineParser") != 0)
            return ZString();
        static const char *const table[][2] = {
            { "Usage: %1", "Aufruf: %1" },
            { "[options]", "[Optionen]" },
            { "Options:", "Optionen:" },
            { "Arguments:", "Argumente:" },
            { "Displays this help.", "Zeigt diese Hilfe." },
            { "Displays version information.", "Zeigt die Version." },
            { "Unknown option '%1'.", "Unbekannte Option '%1'." },
            { "Unknown options: %1.", "Unbekannte Optionen: %1." },
            { "Missing value after '%1'.", "Wert fehlt nach '%1'." },
            { "Unexpected value after '%1'.", "Unerwarteter Wert nach '%1'." },
        };
        for (const auto &row : table) {
            if (std::strcmp(row[0], sourceText) == 0)
                return ZString::fromUtf8(row[1]);
        }
        return ZString();
    }
    bool isEmpty() const override { return false; }
};

} // namespace

TEST_F(CommandLineHelp, TextsAreTranslatedWhenUsed)
{
    ZCommandLineParser parser;
    GermanTranslator translator;
    ASSERT_TRUE(ZCoreApplication::installTranslator(&translator));
    parser.addHelpOption();
    parser.addVersionOption();
    ZCommandLineOption output(ZString::fromLatin1("o"), ZString(), ZString::fromLatin1("f"));
    parser.addOption(output);
    parser.addPositionalArgument(ZString::fromLatin1("in"), ZString());
    EXPECT_EQ(help(parser),
              "Aufruf: prog [Optionen] in\n"
              "\n"
              "Optionen:\n"
              "  -?, -h, --help  Zeigt diese Hilfe.\n"
              "  -v, --version   Zeigt die Version.\n"
              "  -o <f>          \n"
              "\n"
              "Argumente:\n"
              "  in              \n");
    EXPECT_FALSE(parser.parse(ZStringList() << ZString::fromLatin1("prog") << ZString::fromLatin1("-x")));
    EXPECT_EQ(parser.errorText().toStdString(), "Unbekannte Option 'x'.");
    EXPECT_FALSE(parser.parse(ZStringList() << ZString::fromLatin1("prog") << ZString::fromLatin1("-xy")));
    EXPECT_EQ(parser.errorText().toStdString(), "Unbekannte Optionen: x, y.");
    EXPECT_FALSE(parser.parse(ZStringList() << ZString::fromLatin1("prog") << ZString::fromLatin1("-o")));
    EXPECT_EQ(parser.errorText().toStdString(), "Wert fehlt nach '-o'.");
    EXPECT_FALSE(parser.parse(ZStringList() << ZString::fromLatin1("prog") << ZString::fromLatin1("-h=1")));
    EXPECT_EQ(parser.errorText().toStdString(), "Unerwarteter Wert nach '-h'.");

    // Texts are looked up when used: the error of the last parse and the built-in
    // descriptions keep the language they were made in.
    ASSERT_TRUE(ZCoreApplication::removeTranslator(&translator));
    EXPECT_EQ(parser.errorText().toStdString(), "Unerwarteter Wert nach '-h'.");
    EXPECT_FALSE(parser.parse(ZStringList() << ZString::fromLatin1("prog") << ZString::fromLatin1("-h=1")));
    EXPECT_EQ(parser.errorText().toStdString(), "Unexpected value after '-h'.");
    EXPECT_EQ(help(parser).substr(0, 72),
              "Usage: prog [options] in\n"
              "\n"
              "Options:\n"
              "  -?, -h, --help  Zeigt diese Hilfe.\n");
}
