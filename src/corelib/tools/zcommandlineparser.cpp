#include "corelib/tools/zcommandlineparser.h"
#include "corelib/tools/zcommandlineparser_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/kernel/zcoreapplication.h"

// Parsing rules, shared by both dash forms:
//  1. "--name[=value]" and, in WholeWordAsOption mode, "-name[=value]" name one option.
//  2. In SplitIntoShortOptions mode "-abc" is a cluster of one-letter names; a letter that
//     takes a value takes the rest of the cluster (after one optional '=').
//  3. A value-taking option without "=" takes the next argument, whatever it looks like.
//  4. "--" makes every later argument positional; "-" alone is positional.
//  5. Parsing never stops at an error, so every unknown name is collected.

bool ZCommandLineParserPrivate::recordFoundName(const ZString &optionName)
{
    if (nameHash.contains(optionName)) {
        foundNames.append(optionName);
        return true;
    }
    unknownNames.append(optionName);
    return false;
}

void ZCommandLineParserPrivate::appendValue(int optionOffset, const ZString &value)
{
    valueHash[optionOffset].append(value);
}

bool ZCommandLineParserPrivate::takeOptionValue(const ZString &optionName, const ZString &argument,
                                                ArgumentIterator *argumentIterator,
                                                ArgumentIterator argsEnd)
{
    const auto found = nameHash.constFind(optionName);
    if (found == nameHash.constEnd())
        return true;
    const int optionOffset = found.value();
    const ZCommandLineOption &option = optionList.at(optionOffset);
    const int assignPos = argument.indexOf(ZLatin1Char('='));
    if (!option.valueName().isEmpty()) {
        if (assignPos == -1) {
            ++*argumentIterator;
            if (*argumentIterator == argsEnd) {
                lastError = ZCommandLineParser::tr("Missing value after '%1'.").arg(argument);
                return false;
            }
            appendValue(optionOffset, **argumentIterator);
        } else {
            appendValue(optionOffset, argument.mid(assignPos + 1));
        }
    } else if (assignPos != -1) {
        lastError = ZCommandLineParser::tr("Unexpected value after '%1'.").arg(argument.left(assignPos));
        return false;
    }
    return true;
}

bool ZCommandLineParserPrivate::parseShortCluster(const ZString &argument,
                                                  ArgumentIterator *argumentIterator,
                                                  ArgumentIterator argsEnd)
{
    bool ok = true;
    bool valueFound = false;
    ZString optionName;
    for (int pos = 1; pos < argument.size(); ++pos) {
        optionName = argument.mid(pos, 1);
        if (!recordFoundName(optionName)) {
            ok = false;
            continue;
        }
        const int optionOffset = nameHash.value(optionName);
        const int next = pos + 1;
        if (!optionList.at(optionOffset).valueName().isEmpty()) {
            if (next < argument.size()) {
                const int valueStart = argument.at(next) == ZLatin1Char('=') ? next + 1 : next;
                appendValue(optionOffset, argument.mid(valueStart));
                valueFound = true;
            }
            break;
        }
        if (next < argument.size() && argument.at(next) == ZLatin1Char('='))
            break;
    }
    // The last letter may still take the next argument, or refuse a "=value".
    if (!valueFound && !takeOptionValue(optionName, argument, argumentIterator, argsEnd))
        ok = false;
    return ok;
}

bool ZCommandLineParserPrivate::parse(const ZStringList &args)
{
    parsePending = false;
    lastError.clear();
    positionalValues.clear();
    foundNames.clear();
    unknownNames.clear();
    valueHash.clear();

    if (args.isEmpty()) {
        zWarning("ZCommandLineParser: argument list cannot be empty, it should contain at least the executable name");
        return false;
    }

    const ZLatin1String doubleDash("--");
    const ZLatin1Char dash('-');
    const ZLatin1Char assign('=');
    bool error = false;
    bool forcePositional = false;

    const ArgumentIterator argsEnd = args.constEnd();
    ArgumentIterator argumentIterator = args.constBegin();
    for (++argumentIterator; argumentIterator != argsEnd; ++argumentIterator) {
        const ZString argument = *argumentIterator;
        if (forcePositional) {
            positionalValues.append(argument);
        } else if (argument.startsWith(doubleDash)) {
            if (argument.size() == 2) {
                forcePositional = true;
            } else {
                const int assignPos = argument.indexOf(assign);
                const ZString optionName = argument.mid(2, assignPos == -1 ? -1 : assignPos - 2);
                if (recordFoundName(optionName)) {
                    if (!takeOptionValue(optionName, argument, &argumentIterator, argsEnd))
                        error = true;
                } else {
                    error = true;
                }
            }
        } else if (argument.startsWith(dash)) {
            if (argument.size() == 1) {
                positionalValues.append(argument);
                continue;
            }
            switch (singleDashMode) {
            case ZCommandLineParser::WholeWordAsOption: {
                const int assignPos = argument.indexOf(assign);
                const ZString optionName = argument.mid(1, assignPos == -1 ? -1 : assignPos - 1);
                if (recordFoundName(optionName)) {
                    if (!takeOptionValue(optionName, argument, &argumentIterator, argsEnd))
                        error = true;
                } else {
                    error = true;
                }
                break;
            }
            case ZCommandLineParser::SplitIntoShortOptions:
                if (!parseShortCluster(argument, &argumentIterator, argsEnd))
                    error = true;
                break;
            }
        } else {
            positionalValues.append(argument);
        }
        // A missing value has moved the iterator onto the end already.
        if (argumentIterator == argsEnd)
            break;
    }
    return !error;
}

void ZCommandLineParserPrivate::checkParsed(const char *method) const
{
    if (parsePending)
        zWarning("ZCommandLineParser: call process() or parse() before %s", method);
}

ZStringList ZCommandLineParserPrivate::aliases(const ZString &optionName) const
{
    const auto found = nameHash.constFind(optionName);
    if (found == nameHash.constEnd()) {
        zWarning("ZCommandLineParser: option not defined: \"%s\"", optionName.toLocal8Bit().constData());
        return ZStringList();
    }
    return optionList.at(found.value()).names();
}

ZCommandLineParser::ZCommandLineParser() : d(new ZCommandLineParserPrivate)
{
}

ZCommandLineParser::~ZCommandLineParser()
{
    delete d;
}

ZString ZCommandLineParser::tr(const char *sourceText, const char *disambiguation, int n)
{
    return ZCoreApplication::translate("ZCommandLineParser", sourceText, disambiguation, n);
}

ZString ZCommandLineParser::trUtf8(const char *sourceText, const char *disambiguation, int n)
{
    return tr(sourceText, disambiguation, n);
}

void ZCommandLineParser::setSingleDashWordOptionMode(SingleDashWordOptionMode singleDashWordOptionMode)
{
    d->singleDashMode = singleDashWordOptionMode;
}

bool ZCommandLineParser::addOption(const ZCommandLineOption &option)
{
    const ZStringList optionNames = option.names();
    if (optionNames.isEmpty())
        return false;
    for (const ZString &name : optionNames) {
        if (d->nameHash.contains(name))
            return false;
    }
    d->optionList.append(option);
    const int offset = d->optionList.size() - 1;
    for (const ZString &name : optionNames)
        d->nameHash.insert(name, offset);
    return true;
}

ZCommandLineOption ZCommandLineParser::addVersionOption()
{
    ZCommandLineOption opt(ZStringList() << ZString::fromLatin1("v") << ZString::fromLatin1("version"),
                           tr("Displays version information."));
    addOption(opt);
    d->versionOptionAdded = true;
    return opt;
}

ZCommandLineOption ZCommandLineParser::addHelpOption()
{
    ZCommandLineOption opt(ZStringList() << ZString::fromLatin1("?") << ZString::fromLatin1("h")
                                         << ZString::fromLatin1("help"),
                           tr("Displays this help."));
    addOption(opt);
    d->helpOptionAdded = true;
    return opt;
}

void ZCommandLineParser::setApplicationDescription(const ZString &description)
{
    d->appDescription = description;
}

ZString ZCommandLineParser::applicationDescription() const
{
    return d->appDescription;
}

void ZCommandLineParser::addPositionalArgument(const ZString &name, const ZString &description,
                                               const ZString &syntax)
{
    PositionalArgumentSpec arg;
    arg.name = name;
    arg.description = description;
    arg.syntax = syntax.isEmpty() ? name : syntax;
    d->positionalSpecs.append(arg);
}

void ZCommandLineParser::clearPositionalArguments()
{
    d->positionalSpecs.clear();
}

bool ZCommandLineParser::parse(const ZStringList &arguments)
{
    return d->parse(arguments);
}

ZString ZCommandLineParser::errorText() const
{
    if (!d->lastError.isEmpty())
        return d->lastError;
    if (d->unknownNames.count() == 1)
        return tr("Unknown option '%1'.").arg(d->unknownNames.first());
    if (d->unknownNames.count() > 1)
        return tr("Unknown options: %1.").arg(d->unknownNames.join(ZString::fromLatin1(", ")));
    return ZString();
}

bool ZCommandLineParser::isSet(const ZString &name) const
{
    d->checkParsed("isSet");
    if (d->foundNames.contains(name))
        return true;
    // Asked under one name, given under another of the same option.
    const ZStringList aliases = d->aliases(name);
    for (const ZString &optionName : d->foundNames) {
        if (aliases.contains(optionName))
            return true;
    }
    return false;
}

ZString ZCommandLineParser::value(const ZString &optionName) const
{
    d->checkParsed("value");
    const ZStringList valueList = values(optionName);
    return valueList.isEmpty() ? ZString() : valueList.last();
}

ZStringList ZCommandLineParser::values(const ZString &optionName) const
{
    d->checkParsed("values");
    const auto found = d->nameHash.constFind(optionName);
    if (found == d->nameHash.constEnd()) {
        zWarning("ZCommandLineParser: option not defined: \"%s\"", optionName.toLocal8Bit().constData());
        return ZStringList();
    }
    const int optionOffset = found.value();
    const ZStringList valueList = d->valueHash.value(optionOffset);
    if (valueList.isEmpty())
        return d->optionList.at(optionOffset).defaultValues();
    return valueList;
}

bool ZCommandLineParser::isSet(const ZCommandLineOption &option) const
{
    const ZStringList names = option.names();
    return !names.isEmpty() && isSet(names.first());
}

ZString ZCommandLineParser::value(const ZCommandLineOption &option) const
{
    const ZStringList names = option.names();
    Z_ASSERT(!names.isEmpty());
    return value(names.first());
}

ZStringList ZCommandLineParser::values(const ZCommandLineOption &option) const
{
    const ZStringList names = option.names();
    Z_ASSERT(!names.isEmpty());
    return values(names.first());
}

ZStringList ZCommandLineParser::positionalArguments() const
{
    d->checkParsed("positionalArguments");
    return d->positionalValues;
}

ZStringList ZCommandLineParser::optionNames() const
{
    d->checkParsed("optionNames");
    return d->foundNames;
}

ZStringList ZCommandLineParser::unknownOptionNames() const
{
    d->checkParsed("unknownOptionNames");
    return d->unknownNames;
}
