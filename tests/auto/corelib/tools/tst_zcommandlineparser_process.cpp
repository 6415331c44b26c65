#include "corelib/kernel/zcoreapplication.h"
#include "corelib/tools/zcommandlineparser.h"

#include "shared/coreapplicationfixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// process() ends the process, so it runs in a child: this test binary again, with only
// the disabled child test selected and the case passed in the environment.
const char childFilter[] = "--gtest_filter=DISABLED_ZCommandLineParserChild.Process";
// What the child prints just before process(); the parent keeps only what follows it.
const char marker[] = "<<process>>\n";
const char separator = '\x1f';

struct ChildResult
{
    int status = -1;
    std::string out;
    std::string err;
};

ChildResult runChild(const std::string &setup, const std::vector<std::string> &args)
{
    ChildResult result;
    std::string joined;
    for (const std::string &arg : args) {
        if (!joined.empty())
            joined += separator;
        joined += arg;
    }
    std::vector<std::string> entries;
    for (char **entry = environ; *entry; ++entry) {
        if (std::strncmp(*entry, "ZO_CMDLINE_", 11) != 0)
            entries.push_back(*entry);
    }
    entries.push_back("ZO_CMDLINE_SETUP=" + setup);
    entries.push_back("ZO_CMDLINE_ARGS=" + joined);
    std::vector<char *> env;
    for (std::string &entry : entries)
        env.push_back(&entry[0]);
    env.push_back(nullptr);

    int outPipe[2], errPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) {
        result.err = "pipe failed";
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    std::string self = "/proc/self/exe";
    std::string filter = childFilter;
    std::string alsoDisabled = "--gtest_also_run_disabled_tests";
    char *argv[] = { &self[0], &alsoDisabled[0], &filter[0], nullptr };
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    if (rc == 0) {
        pollfd fds[2] = { { outPipe[0], POLLIN, 0 }, { errPipe[0], POLLIN, 0 } };
        std::string *sinks[2] = { &result.out, &result.err };
        int open = 2;
        while (open > 0) {
            if (::poll(fds, 2, 20000) <= 0) {
                if (errno == EINTR)
                    continue;
                break; // a hung child fails the expectations below
            }
            for (int i = 0; i < 2; ++i) {
                if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                char buffer[4096];
                const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
                if (n > 0) {
                    sinks[i]->append(buffer, size_t(n));
                } else if (n == 0 || errno != EINTR) {
                    fds[i].fd = -1;
                    --open;
                }
            }
        }
        while (::waitpid(pid, &result.status, 0) < 0 && errno == EINTR) {
        }
    } else {
        result.err = "spawn failed";
    }
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    return result;
}

// Registers the options of one child case.
void configure(ZCommandLineParser &parser, const std::string &setup)
{
    if (setup == "versionTaken") {
        // The built-in version option cannot be registered; "version" still answers.
        parser.addOption(ZCommandLineOption(ZString::fromLatin1("version")));
        parser.addVersionOption();
        return;
    }
    if (setup == "helpTaken") {
        // h is taken, so the built-in help option is not registered and "help" is unknown.
        parser.addOption(ZCommandLineOption(ZString::fromLatin1("h")));
        parser.addHelpOption();
        return;
    }
    if (setup == "noBuiltIns") {
        parser.addOption(ZCommandLineOption(ZString::fromLatin1("help")));
        parser.addOption(ZCommandLineOption(ZString::fromLatin1("v")));
        return;
    }
    parser.setApplicationDescription(ZString::fromLatin1("Builds things."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(ZCommandLineOption(ZString::fromLatin1("o"), ZString::fromLatin1("Output."),
                                        ZString::fromLatin1("file")));
    parser.addPositionalArgument(ZString::fromLatin1("input"), ZString::fromLatin1("What to build."));
}

std::vector<std::string> splitArgs(const char *text)
{
    std::vector<std::string> args;
    std::string current;
    for (const char *p = text; *p; ++p) {
        if (*p == separator) {
            args.push_back(current);
            current.clear();
        } else {
            current += *p;
        }
    }
    args.push_back(current);
    return args;
}

class CommandLineProcess : public CoreApplicationFixture
{
protected:
    void SetUp() override
    {
        std::strcpy(arg0, "prog");
        createApplication();
    }

    std::string expectedHelp() const
    {
        ZCommandLineParser parser;
        configure(parser, "standard");
        return parser.helpText().toStdString();
    }
};

struct ProcessCase
{
    const char *what;
    const char *setup;
    std::vector<std::string> args;
    int exitCode;
    std::string out; // "HELP" stands for the whole help text
    std::string err;
};

} // namespace

TEST(DISABLED_ZCommandLineParserChild, Process)
{
    const char *setup = std::getenv("ZO_CMDLINE_SETUP");
    const char *argsText = std::getenv("ZO_CMDLINE_ARGS");
    if (!setup || !argsText)
        GTEST_SKIP() << "runs only as a child of CommandLineProcess";
    std::vector<std::string> args = splitArgs(argsText);
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    int argc = int(args.size());
    ZCoreApplication app(argc, argv.data());
    ZCoreApplication::setApplicationName(ZString::fromLatin1("tool"));
    ZCoreApplication::setApplicationVersion(ZString::fromLatin1("2.5.1"));

    ZCommandLineParser parser;
    configure(parser, setup);
    std::fputs(marker, stdout);
    std::fflush(stdout);
    const std::string how = setup;
    if (how == "emptyList")
        parser.process(ZStringList());
    else if (how == "application")
        parser.process(app);
    else if (how == "showHelp")
        parser.showHelp(7);
    else
        parser.process(ZCoreApplication::arguments());
    std::printf("returned:%s\n", parser.positionalArguments().join(ZLatin1Char(',')).toStdString().c_str());
    std::fflush(stdout);
    std::_Exit(3); // not a code process() uses
}

TEST_F(CommandLineProcess, ExitCodesAndOutput)
{
    const std::string help = expectedHelp();
    ASSERT_EQ(help.rfind("Usage: prog [options] input\nBuilds things.\n", 0), 0u) << help;
    const ProcessCase cases[] = {
        { "nothing special returns", "standard", { "prog", "in.txt", "-o", "x" }, 3, "returned:in.txt\n", "" },
        { "through the application object", "application", { "prog", "a", "b" }, 3, "returned:a,b\n", "" },
        { "unknown option", "standard", { "prog", "--nope" }, 1, "", "Unknown option 'nope'.\n" },
        { "missing value", "standard", { "prog", "-o" }, 1, "", "Missing value after '-o'.\n" },
        { "error wins over help and version", "standard", { "prog", "--help", "-v", "-x" }, 1, "",
          "Unknown option 'x'.\n" },
        { "version", "standard", { "prog", "--version" }, 0, "tool 2.5.1\n", "" },
        { "version by its short name", "standard", { "prog", "-v" }, 0, "tool 2.5.1\n", "" },
        { "version wins over help", "standard", { "prog", "-h", "-v" }, 0, "tool 2.5.1\n", "" },
        { "help", "standard", { "prog", "--help" }, 0, "HELP", "" },
        { "help by -?", "standard", { "prog", "-?" }, 0, "HELP", "" },
        { "help by -h after an argument", "standard", { "prog", "in", "-h" }, 0, "HELP", "" },
        { "help after -- is an argument", "standard", { "prog", "--", "-h" }, 3, "returned:-h\n", "" },
        { "version option held by another option", "versionTaken", { "prog", "--version" }, 0,
          "tool 2.5.1\n", "" },
        { "help and v without the built-ins", "noBuiltIns", { "prog", "--help", "-v" }, 3, "returned:\n", "" },
        { "showHelp ends with the code given", "showHelp", { "prog", "-h" }, 7, "HELP", "" },
    };
    for (const ProcessCase &c : cases) {
        SCOPED_TRACE(c.what);
        const ChildResult r = runChild(c.setup, c.args);
        ASSERT_TRUE(WIFEXITED(r.status)) << r.out << r.err;
        EXPECT_EQ(WEXITSTATUS(r.status), c.exitCode) << r.out << r.err;
        const size_t at = r.out.find(marker);
        ASSERT_NE(at, std::string::npos) << r.out << r.err;
        EXPECT_EQ(r.out.substr(at + std::strlen(marker)), std::string(c.out) == "HELP" ? help : c.out);
        EXPECT_EQ(r.err, c.err);
    }
}

// An empty list fails without an error text: only the line end is written, after the
// warning.
TEST_F(CommandLineProcess, EmptyArgumentList)
{
    const ChildResult r = runChild("emptyList", { "prog" });
    ASSERT_TRUE(WIFEXITED(r.status)) << r.out << r.err;
    EXPECT_EQ(WEXITSTATUS(r.status), 1) << r.err;
    const std::string warning = "ZCommandLineParser: argument list cannot be empty, it should contain at least "
                                "the executable name";
    EXPECT_NE(r.err.find(warning), std::string::npos) << r.err;
    ASSERT_GE(r.err.size(), 2u);
    EXPECT_EQ(r.err.substr(r.err.size() - 2), "\n\n") << r.err;
    const size_t at = r.out.find(marker);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(r.out.substr(at + std::strlen(marker)), "");
}

// The built-in help option lost its names to another option: asking for "help" warns
// that no option has it, and process() goes on.
TEST_F(CommandLineProcess, HelpOptionNotRegistered)
{
    const ChildResult r = runChild("helpTaken", { "prog", "-h", "x" });
    ASSERT_TRUE(WIFEXITED(r.status)) << r.out << r.err;
    EXPECT_EQ(WEXITSTATUS(r.status), 3) << r.err;
    EXPECT_NE(r.err.find("ZCommandLineParser: option not defined: \"help\""), std::string::npos) << r.err;
    const size_t at = r.out.find(marker);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(r.out.substr(at + std::strlen(marker)), "returned:x\n");
}
