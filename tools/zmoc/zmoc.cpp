// zmoc: writes the meta-object code of the classes and namespaces that one header marks.
//
//   zmoc <header> -o <output> [--include <name>] [--plugin-version <n>] [--plugin-release]
//   zmoc --help | --version
//
// The output includes the header by <name> (default: the header path as given). A class
// with Z_PLUGIN_METADATA also gets its metadata block and plug-in exports; the two plug-in
// options override the framework version and build kind written into it (for tests that
// need plug-ins built against another framework). Errors
// are reported as "file:line: Error: ..." and leave no output file behind.

#include "generator.h"
#include "parser.h"
#include "pluginmetadata.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

void usage(std::ostream &out)
{
    out << "usage: zmoc <header> -o <output> [--include <name>] [--plugin-version <n>] [--plugin-release]\n"
           "Writes the meta-object code of the classes and namespaces that <header> marks.\n"
           "  -o <output>             the C++ file to write\n"
           "  --include <name>        include the header by <name> (default: <header> as given)\n"
           "  --plugin-version <n>    framework version written into plug-in metadata\n"
           "  --plugin-release        mark plug-in metadata as a release build\n"
           "  --help                  show this text\n"
           "  --version               show the version\n";
}

} // namespace

int main(int argc, char **argv)
{
    std::string input, output, includeName;
    zmoc::PluginOptions pluginOptions;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            usage(std::cout);
            return 0;
        } else if (arg == "--version") {
            std::cout << "zmoc " ZO_TOOL_VERSION "\n";
            return 0;
        } else if (arg == "--plugin-version" && i + 1 < argc) {
            // A bad number is a usage error, not an uncaught exception.
            const std::string value = argv[++i];
            size_t used = 0;
            unsigned long version = 0;
            try {
                version = std::stoul(value, &used, 0);
            } catch (const std::exception &) {
                used = 0;
            }
            if (used == 0 || used != value.size() || version > 0xffffffffUL) {
                std::cerr << "zmoc: --plugin-version needs a number, not '" << value << "'\n";
                usage(std::cerr);
                return 2;
            }
            pluginOptions.version = unsigned(version);
        } else if (arg == "--plugin-release") {
            pluginOptions.debug = false;
        } else if (arg == "-o" && i + 1 < argc) {
            output = argv[++i];
        } else if (arg == "--include" && i + 1 < argc) {
            includeName = argv[++i];
        } else if (!arg.empty() && arg[0] != '-' && input.empty()) {
            input = arg;
        } else {
            std::cerr << "zmoc: unknown argument '" << arg << "'\n";
            usage(std::cerr);
            return 2;
        }
    }
    if (input.empty() || output.empty()) {
        usage(std::cerr);
        return 2;
    }
    if (includeName.empty())
        includeName = input;

    std::ifstream in(input, std::ios::binary);
    if (!in) {
        std::cerr << input << ":0: Error: cannot open the file\n";
        return 1;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();

    std::string code;
    try {
        const std::vector<zmoc::ClassDef> classes = zmoc::parse(buffer.str());
        code = zmoc::generate(classes, includeName);
        const size_t slash = input.rfind('/');
        pluginOptions.headerDir = slash == std::string::npos ? "." : input.substr(0, slash);
        code += zmoc::generatePluginCode(classes, pluginOptions);
    } catch (const zmoc::Error &e) {
        std::cerr << input << ':' << e.line << ": Error: " << e.what() << '\n';
        std::remove(output.c_str()); // no stale code from an earlier run
        return 1;
    }

    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out << code;
    out.close();
    if (!out) {
        std::cerr << output << ":0: Error: cannot write the file\n";
        std::remove(output.c_str());
        return 1;
    }
    return 0;
}
