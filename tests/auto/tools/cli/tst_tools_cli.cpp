// Runs zmoc and zorcc as a build or a user would, and checks exit code and the first line
// of each output stream.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

struct ToolRun {
    int exitCode = -1;
    std::string out, err;
};

std::string readAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string firstLine(const std::string &text)
{
    return text.substr(0, text.find('\n'));
}

ToolRun run(const std::string &tool, const std::string &args)
{
    const std::string base = std::string(ZO_CLI_WORK_DIR) + "/run";
    const std::string command = "'" + tool + "' " + args + " >'" + base + ".out' 2>'" + base + ".err'";
    const int status = std::system(command.c_str());
    ToolRun r;
    if (status != -1 && WIFEXITED(status))
        r.exitCode = WEXITSTATUS(status);
    r.out = readAll(base + ".out");
    r.err = readAll(base + ".err");
    return r;
}

struct CliCase {
    const char *tool;
    const char *args;
    int exitCode;
    const char *outFirst; // nullptr: stdout must be empty
    const char *errFirst; // nullptr: stderr must be empty
};

const std::string version = ZO_PROJECT_VERSION;

TEST(ToolsCli, ExitCodesAndFirstLines)
{
    const std::string zmocVersion = "zmoc " + version;
    const std::string zorccVersion = "zorcc " + version;
    const CliCase cases[] = {
        { ZO_ZMOC, "--help", 0, "usage: zmoc <header> -o <output> [--include <name>] [--plugin-version <n>] [--plugin-release]", nullptr },
        { ZO_ZMOC, "-h", 0, "usage: zmoc <header> -o <output> [--include <name>] [--plugin-version <n>] [--plugin-release]", nullptr },
        { ZO_ZMOC, "--version", 0, zmocVersion.c_str(), nullptr },
        { ZO_ZMOC, "some.h --version", 0, zmocVersion.c_str(), nullptr },
        { ZO_ZMOC, "--bogus", 2, nullptr, "zmoc: unknown argument '--bogus'" },
        { ZO_ZMOC, "", 2, nullptr, "usage: zmoc <header> -o <output> [--include <name>] [--plugin-version <n>] [--plugin-release]" },
        { ZO_ZMOC, "some.h", 2, nullptr, "usage: zmoc <header> -o <output> [--include <name>] [--plugin-version <n>] [--plugin-release]" },
        { ZO_ZMOC, "some.h -o out.cpp --plugin-version five", 2, nullptr, "zmoc: --plugin-version needs a number, not 'five'" },
        { ZO_ZMOC, "some.h -o out.cpp --plugin-version 5x", 2, nullptr, "zmoc: --plugin-version needs a number, not '5x'" },
        { ZO_ZORCC, "--help", 0, "usage: zorcc <list> -o <output> [--name <name>] [--binary] [--depfile <file>]", nullptr },
        { ZO_ZORCC, "-h", 0, "usage: zorcc <list> -o <output> [--name <name>] [--binary] [--depfile <file>]", nullptr },
        { ZO_ZORCC, "--version", 0, zorccVersion.c_str(), nullptr },
        { ZO_ZORCC, "--frobnicate", 2, nullptr, "zorcc: unknown argument '--frobnicate'" },
        { ZO_ZORCC, "", 2, nullptr, "usage: zorcc <list> -o <output> [--name <name>] [--binary] [--depfile <file>]" },
        { ZO_ZORCC, "a.list -o out.cpp --name bad-name", 2, nullptr, "zorcc: the name 'bad-name' is not an identifier" },
    };
    for (const CliCase &c : cases) {
        SCOPED_TRACE(std::string(c.tool) + " " + c.args);
        const ToolRun r = run(c.tool, c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        if (c.outFirst)
            EXPECT_EQ(firstLine(r.out), c.outFirst);
        else
            EXPECT_EQ(r.out, "");
        if (c.errFirst)
            EXPECT_EQ(firstLine(r.err), c.errFirst);
        else
            EXPECT_EQ(r.err, "");
    }
}

// The help text lists every option, and every option it lists is one the tool accepts:
// given with its argument, none of them is refused as unknown.
TEST(ToolsCli, HelpListsOnlyAcceptedOptions)
{
    const struct {
        const char *tool;
        const char *name;
        std::vector<std::string> options;
    } tools[] = {
        { ZO_ZMOC, "zmoc", { "-o", "--include", "--plugin-version", "--plugin-release", "--help", "--version" } },
        { ZO_ZORCC, "zorcc", { "-o", "--name", "--binary", "--depfile", "--help", "--version" } },
    };
    for (const auto &t : tools) {
        SCOPED_TRACE(t.name);
        const ToolRun help = run(t.tool, "--help");
        ASSERT_EQ(help.exitCode, 0);
        std::istringstream lines(help.out);
        std::vector<std::string> listed;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("  -", 0) != 0)
                continue;
            std::istringstream words(line);
            std::string option, argument;
            words >> option >> argument;
            listed.push_back(option);
            const std::string args = option + (argument.rfind('<', 0) == 0 ? " 1" : "");
            const ToolRun r = run(t.tool, args);
            EXPECT_EQ(r.err.find("unknown argument"), std::string::npos) << option << ": " << r.err;
        }
        EXPECT_EQ(listed, t.options);
    }
}

} // namespace
