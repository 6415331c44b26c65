// Child program of the library information and library path tests: the configuration is
// looked up once per process, so every case runs in a fresh one. The arguments are steps,
// run in order; each printing step writes one "name=value" line.
//   res:FILE     register the resource file FILE
//   app          create the application object      noapp   destroy it
//   loc          print every location (loc0= ... loc14=, the last one out of range)
//   args:NAME    print the platform plug-in arguments of NAME, joined with '|'
//   build        print build(), buildDate() and isDebugBuild()
//   paths        print the library paths, joined with '|'
//   add:DIR  remove:DIR  set:A|B   change the library paths

#include "corelib/io/zresource.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zlibraryinfo.h"
#include "corelib/time/zdatetime.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

void print(const char *name, const ZString &value)
{
    std::printf("%s=%s\n", name, value.toUtf8().constData());
}

ZString joined(const ZStringList &list)
{
    return list.join(ZString::fromLatin1("|"));
}

} // namespace

int main(int argc, char **argv)
{
    int appArgc = 1;
    std::unique_ptr<ZCoreApplication> app;
    for (int i = 1; i < argc; ++i) {
        const std::string step = argv[i];
        const auto argument = [&step](size_t prefix) { return ZString::fromUtf8(step.c_str() + prefix); };
        if (step.rfind("res:", 0) == 0) {
            if (!ZResource::registerResource(argument(4)))
                return 3;
        } else if (step == "app") {
            app.reset(new ZCoreApplication(appArgc, argv));
        } else if (step == "noapp") {
            app.reset();
        } else if (step == "loc") {
            for (int loc = 0; loc <= 14; ++loc) {
                const std::string name = "loc" + std::to_string(loc);
                print(name.c_str(), ZLibraryInfo::location(ZLibraryInfo::LibraryLocation(loc)));
            }
        } else if (step.rfind("args:", 0) == 0) {
            print("args", joined(ZLibraryInfo::platformPluginArguments(argument(5))));
        } else if (step == "build") {
            std::printf("build=%s\n", ZLibraryInfo::build());
            print("date", ZLibraryInfo::buildDate().toString(Zo::ISODate));
            std::printf("debug=%d\n", int(ZLibraryInfo::isDebugBuild()));
        } else if (step == "paths") {
            print("paths", joined(ZCoreApplication::libraryPaths()));
        } else if (step.rfind("add:", 0) == 0) {
            ZCoreApplication::addLibraryPath(argument(4));
        } else if (step.rfind("remove:", 0) == 0) {
            ZCoreApplication::removeLibraryPath(argument(7));
        } else if (step.rfind("set:", 0) == 0) {
            ZCoreApplication::setLibraryPaths(argument(4).split(ZChar('|')));
        } else {
            std::fprintf(stderr, "unknown step %s\n", step.c_str());
            return 2;
        }
    }
    return 0;
}
