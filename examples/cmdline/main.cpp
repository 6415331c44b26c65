// cmdline: keeps a list of names in a JSON file.
//
//   cmdline [--name <name>] [--verbose] <file.json>
//
// Adds the name to the file's "names" and prints the list. The last name given is
// remembered in <file.json>.ini, so a later run without --name adds it again.

#include "corelib/global/zlogging.h"
#include "corelib/io/zfile.h"
#include "corelib/io/zloggingcategory.h"
#include "corelib/io/zsavefile.h"
#include "corelib/io/zsettings.h"
#include "corelib/json/zjsonarray.h"
#include "corelib/json/zjsondocument.h"
#include "corelib/json/zjsonobject.h"
#include "corelib/json/zjsonvalue.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/text/zstringlist.h"
#include "corelib/tools/zcommandlineoption.h"
#include "corelib/tools/zcommandlineparser.h"

#include <cstdio>

// A category per concern lets a user switch on the file messages alone with a rule
// such as "cmdline.file.debug=true" (in ZO_LOGGING_RULES or a rules file).
static const ZLoggingCategory &lcFile()
{
    static const ZLoggingCategory category("cmdline.file");
    return category;
}

static ZJsonObject readList(const ZString &path)
{
    ZFile file(path);
    if (!file.exists()) {
        zDebug(lcFile, "%s does not exist yet, starting an empty list", path.toLocal8Bit().constData());
        return ZJsonObject();
    }
    if (!file.open(ZIODevice::ReadOnly)) {
        zWarning(lcFile, "cannot read %s", path.toLocal8Bit().constData());
        return ZJsonObject();
    }
    ZJsonParseError error;
    const ZJsonDocument doc = ZJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != ZJsonParseError::NoParseError) {
        // Keep going with an empty list, but say so: the next save replaces the file.
        zWarning(lcFile, "%s is not valid JSON (%s at %d)", path.toLocal8Bit().constData(),
                 error.errorString().toLocal8Bit().constData(), error.offset);
        return ZJsonObject();
    }
    zDebug(lcFile, "read %s", path.toLocal8Bit().constData());
    return doc.object();
}

static bool writeList(const ZString &path, const ZJsonObject &list)
{
    // A save file only replaces the old one once everything is written, so an
    // interrupted run never leaves half a file behind.
    ZSaveFile file(path);
    if (!file.open(ZIODevice::WriteOnly))
        return false;
    file.write(ZJsonDocument(list).toJson(ZJsonDocument::IndentedText));
    return file.commit();
}

int main(int argc, char **argv)
{
    ZCoreApplication app(argc, argv);
    ZCoreApplication::setApplicationName("cmdline");
    ZCoreApplication::setApplicationVersion("1.0");

    ZCommandLineParser parser;
    parser.setApplicationDescription("Keeps a list of names in a JSON file.");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument("file", "The JSON file that holds the list.");
    const ZCommandLineOption nameOption(ZStringList() << "n" << "name", "Adds <name> to the list.", "name");
    const ZCommandLineOption verboseOption("verbose", "Prints what the tool does with the file.");
    parser.addOption(nameOption);
    parser.addOption(verboseOption);
    // Handles --help, --version and unknown options, and exits for them.
    parser.process(app);

    const ZStringList files = parser.positionalArguments();
    if (files.size() != 1) {
        std::fprintf(stderr, "%s", parser.helpText().toLocal8Bit().constData());
        return 1;
    }
    const ZString path = files.first();

    // Rules set by code come before the environment's, so ZO_LOGGING_RULES can still
    // switch the category on without --verbose.
    ZLoggingCategory::setFilterRules(parser.isSet(verboseOption) ? "cmdline.*.debug=true"
                                                                 : "cmdline.*.debug=false");

    ZSettings settings(path + ".ini", ZSettings::IniFormat);
    ZString name = parser.value(nameOption);
    if (name.isEmpty())
        name = settings.value("lastName").toString();
    else
        settings.setValue("lastName", name);
    if (name.isEmpty()) {
        std::fprintf(stderr, "cmdline: no --name given and none remembered\n");
        return 1;
    }

    ZJsonObject list = readList(path);
    ZJsonArray names = list.value("names").toArray();
    names.append(name);
    list.insert("names", names);
    if (!writeList(path, list)) {
        std::fprintf(stderr, "cmdline: cannot write %s\n", path.toLocal8Bit().constData());
        return 1;
    }

    for (int i = 0; i < names.size(); ++i)
        std::printf("%d. %s\n", i + 1, names.at(i).toString().toLocal8Bit().constData());
    return 0;
}
