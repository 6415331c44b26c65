#ifndef ZCOMMANDLINEPARSER_H
#define ZCOMMANDLINEPARSER_H

#include "corelib/tools/zcommandlineoption.h"

class ZCoreApplication;
class ZCommandLineParserPrivate;

// Reads an application's argument list against the options it registered. Results
// describe the last parse; errorText() says why it failed. process() also acts on the
// built-in help and version options and on errors, and then ends the process.
class Z_CORE_EXPORT ZCommandLineParser
{
public:
    enum SingleDashWordOptionMode {
        SplitIntoShortOptions = 0, // -abc is -a -b -c
        WholeWordAsOption = 1      // -abc is the option abc
    };

    ZCommandLineParser();
    ~ZCommandLineParser();

    void setSingleDashWordOptionMode(SingleDashWordOptionMode parsingMode);

    // False, registering nothing, when the option has no names or one of them is taken.
    bool addOption(const ZCommandLineOption &commandLineOption);

    ZCommandLineOption addVersionOption();
    ZCommandLineOption addHelpOption();
    void setApplicationDescription(const ZString &description);
    ZString applicationDescription() const;
    void addPositionalArgument(const ZString &name, const ZString &description,
                               const ZString &syntax = ZString());
    void clearPositionalArguments();

    // arguments[0] is the program name.
    bool parse(const ZStringList &arguments);
    ZString errorText() const;

    // Return only when the arguments parse and neither help nor version was asked for.
    void process(const ZStringList &arguments);
    void process(const ZCoreApplication &app);

    bool isSet(const ZString &name) const;
    ZString value(const ZString &name) const;
    ZStringList values(const ZString &name) const;

    bool isSet(const ZCommandLineOption &option) const;
    ZString value(const ZCommandLineOption &option) const;
    ZStringList values(const ZCommandLineOption &option) const;

    ZStringList positionalArguments() const;
    ZStringList optionNames() const;
    ZStringList unknownOptionNames() const;

    [[noreturn]] void showHelp(int exitCode = 0);
    ZString helpText() const;

    static ZString tr(const char *sourceText, const char *disambiguation = nullptr, int n = -1);
    static ZString trUtf8(const char *sourceText, const char *disambiguation = nullptr, int n = -1);

private:
    Z_DISABLE_COPY(ZCommandLineParser)

    ZCommandLineParserPrivate *const d;
};

#endif // ZCOMMANDLINEPARSER_H
