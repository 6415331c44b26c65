// Command-line parsing of arbitrary argument lists against arbitrary option sets, and
// the help text of those options.
//
// Input: mode byte, option count byte, then NUL-separated fields: for each option its
// names (comma-separated), its value name and its description; every remaining field is
// one argument after the program name.

#include "fuzz_common.h"

#include "corelib/kernel/zcoreapplication.h"
#include "corelib/tools/zcommandlineparser.h"

#include <cstdint>

namespace {

// The help text starts with the application's program name.
void ensureApplication()
{
    static char name[] = "p";
    static char *argv[] = { name, nullptr };
    static int argc = 1;
    static ZCoreApplication *app = new ZCoreApplication(argc, argv);
    (void)app;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    ensureApplication();
    FuzzInput in(data, size);
    const uint8_t mode = in.byte();
    const int optionCount = in.byte() % 9;

    ZCommandLineParser parser;
    if (mode & 1)
        parser.setSingleDashWordOptionMode(ZCommandLineParser::WholeWordAsOption);
    if (mode & 2)
        parser.addHelpOption();
    if (mode & 4)
        parser.addVersionOption();
    ZList<ZCommandLineOption> options;
    int longestNames = 0;
    for (int i = 0; i < optionCount; ++i) {
        const ZStringList names = ZString::fromUtf8(in.untilNul()).split(ZLatin1Char(','));
        ZCommandLineOption option(names, ZString::fromUtf8(in.untilNul()));
        option.setValueName(ZString::fromUtf8(in.untilNul()));
        if (mode & 8)
            option.setDefaultValue(ZString::fromLatin1("default"));
        if (parser.addOption(option))
            options.append(option);
        int column = option.valueName().isEmpty() ? 0 : option.valueName().size() + 3;
        for (const ZString &name : option.names())
            column += name.size() + (name.size() == 1 ? 1 : 2) + 2;
        if (column > longestNames)
            longestNames = column;
    }
    ZStringList args;
    args.append(ZString::fromLatin1("p"));
    while (in.remaining() > 0)
        args.append(ZString::fromUtf8(in.untilNul()));

    const bool ok = parser.parse(args);
    // Every failure is explained, and only failures are.
    FUZZ_CHECK(ok == parser.errorText().isEmpty());
    if (!parser.unknownOptionNames().isEmpty())
        FUZZ_CHECK(!ok);
    FUZZ_CHECK(parser.positionalArguments().size() < args.size());
    for (const ZString &name : parser.optionNames())
        FUZZ_CHECK(parser.isSet(name));
    for (const ZCommandLineOption &option : options) {
        const ZStringList values = parser.values(option);
        // Values come only with the option, and without it the defaults answer.
        if (!parser.isSet(option))
            FUZZ_CHECK(values == option.defaultValues());
        if (option.valueName().isEmpty())
            FUZZ_CHECK(values == option.defaultValues());
        FUZZ_CHECK(parser.value(option) == (values.isEmpty() ? ZString() : values.last()));
    }

    // With a names column that leaves room, no help line passes 79 units.
    const ZString help = parser.helpText();
    FUZZ_CHECK(help.endsWith(ZLatin1Char('\n')));
    if (longestNames < 70) {
        for (const ZString &line : help.split(ZLatin1Char('\n')))
            FUZZ_CHECK(line.size() <= 79);
    }
    return 0;
}
