// host: loads the greeter plug-in from its build folder and asks it to greet the name
// compiled into the program as a resource.

#include "greeterinterface.h"

#include "corelib/io/zfile.h"
#include "corelib/json/zjsonobject.h"
#include "corelib/json/zjsonvalue.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/plugin/zpluginloader.h"

#include <cstdio>

int main(int argc, char **argv)
{
    ZCoreApplication app(argc, argv);

    // Resources are read through ZFile like any other file, under ":/".
    ZFile nameFile(":/host/name.txt");
    if (!nameFile.open(ZIODevice::ReadOnly)) {
        std::fprintf(stderr, "host: the compiled-in name is missing\n");
        return 1;
    }
    const ZString name = ZString::fromUtf8(nameFile.readAll());

    ZPluginLoader loader(ZCoreApplication::applicationDirPath() + "/plugins/" GREETER_PLUGIN_FILE);
    // The metadata is read without loading the library, so a host can choose among
    // many plug-ins cheaply.
    const ZString iid = loader.metaData().value("IID").toString();
    if (iid != GreeterInterface_iid) {
        std::fprintf(stderr, "host: %s is not a greeter (IID \"%s\")\n",
                     loader.fileName().toLocal8Bit().constData(), iid.toLocal8Bit().constData());
        return 1;
    }

    ZObject *root = loader.instance();
    GreeterInterface *greeter = dynamic_cast<GreeterInterface *>(root);
    if (!greeter) {
        std::fprintf(stderr, "host: cannot load the greeter: %s\n",
                     loader.errorString().toLocal8Bit().constData());
        return 1;
    }
    const ZString text = greeter->greeting(name);
    std::printf("%s\n", text.toLocal8Bit().constData());
    return text.contains(name) ? 0 : 1;
}
