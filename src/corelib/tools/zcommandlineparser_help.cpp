#include "corelib/tools/zcommandlineparser.h"
#include "corelib/tools/zcommandlineparser_p.h"

#include "corelib/kernel/zcoreapplication.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Help lines stay within this many columns when the names column leaves room.
const int helpLineWidth = 79;

} // namespace

ZString ZCommandLineParserPrivate::formatHelpEntry(const ZString &names, int nameWidth,
                                                   const ZString &description)
{
    const ZLatin1Char nl('\n');
    ZString text = ZString::fromLatin1("  ") + names.leftJustified(nameWidth) + ZLatin1Char(' ');
    const int indent = text.length();
    const int room = helpLineWidth - indent;
    const int length = description.length();

    int lineStart = 0;
    int count = 0;
    int lastBreakable = -1;
    for (int i = 0; i < length; ++i) {
        ++count;
        const ZChar c = description.at(i);
        if (c.isSpace())
            lastBreakable = i;

        int lineEnd = -1;
        int nextLineStart = -1;
        if (count > room && lastBreakable != -1) {
            lineEnd = lastBreakable;
            nextLineStart = lastBreakable + 1;
        } else if ((count >= room && lastBreakable == -1) || i == length - 1) {
            // A word longer than the room is cut after room-many characters.
            lineEnd = i + 1;
            nextLineStart = i + 1;
        } else if (c == nl) {
            lineEnd = i;
            nextLineStart = i + 1;
        }
        if (lineEnd == -1)
            continue;

        if (lineStart != 0)
            text += ZString(indent, ZLatin1Char(' '));
        text += description.mid(lineStart, lineEnd - lineStart);
        text += nl;
        count = 0;
        lastBreakable = -1;
        lineStart = nextLineStart;
        // A continuation line drops the one blank it was broken at, no more.
        if (lineStart < length && description.at(lineStart).isSpace())
            ++lineStart;
        i = lineStart - 1;
    }
    if (description.isEmpty())
        text += nl;
    return text;
}

ZString ZCommandLineParser::helpText() const
{
    const ZLatin1Char nl('\n');
    const ZLatin1Char blank(' ');

    ZString usage = ZCoreApplication::arguments().first();
    if (!d->optionList.isEmpty()) {
        usage += blank;
        usage += tr("[options]");
    }
    for (const PositionalArgumentSpec &arg : d->positionalSpecs) {
        usage += blank;
        usage += arg.syntax;
    }

    ZString text = tr("Usage: %1").arg(usage);
    text += nl;
    if (!d->appDescription.isEmpty()) {
        text += d->appDescription;
        text += nl;
    }
    text += nl;
    if (!d->optionList.isEmpty()) {
        text += tr("Options:");
        text += nl;
    }

    ZStringList namesColumns;
    int longest = 0;
    for (const ZCommandLineOption &option : d->optionList) {
        ZStringList dashed;
        for (const ZString &name : option.names())
            dashed.append((name.length() == 1 ? ZString::fromLatin1("-") : ZString::fromLatin1("--")) + name);
        ZString column = dashed.join(ZString::fromLatin1(", "));
        if (!option.valueName().isEmpty())
            column += ZString::fromLatin1(" <") + option.valueName() + ZLatin1Char('>');
        if (column.length() > longest)
            longest = column.length();
        namesColumns.append(column);
    }
    const int nameWidth = longest + 1;

    for (int i = 0; i < d->optionList.size(); ++i)
        text += ZCommandLineParserPrivate::formatHelpEntry(namesColumns.at(i), nameWidth,
                                                           d->optionList.at(i).description());

    if (!d->positionalSpecs.isEmpty()) {
        if (!d->optionList.isEmpty())
            text += nl;
        text += tr("Arguments:");
        text += nl;
        // Positional names do not widen the column: it is the options' width.
        for (const PositionalArgumentSpec &arg : d->positionalSpecs)
            text += ZCommandLineParserPrivate::formatHelpEntry(arg.name, nameWidth, arg.description);
    }
    return text;
}

void ZCommandLineParser::showHelp(int exitCode)
{
    std::printf("%s", helpText().toLocal8Bit().constData());
    std::exit(exitCode);
}

void ZCommandLineParser::process(const ZStringList &arguments)
{
    // An error wins over version, and version over help.
    if (!parse(arguments)) {
        std::fprintf(stderr, "%s\n", errorText().toLocal8Bit().constData());
        std::exit(1);
    }
    if (d->versionOptionAdded && isSet(ZString::fromLatin1("version"))) {
        std::printf("%s %s\n", ZCoreApplication::applicationName().toLocal8Bit().constData(),
                    ZCoreApplication::applicationVersion().toLocal8Bit().constData());
        std::exit(0);
    }
    if (d->helpOptionAdded && isSet(ZString::fromLatin1("help")))
        showHelp(0);
}

void ZCommandLineParser::process(const ZCoreApplication &app)
{
    Z_UNUSED(app);
    process(ZCoreApplication::arguments());
}
