#ifndef LIBRARYINFO_RUNNER_H
#define LIBRARYINFO_RUNNER_H

#include "shared/childprocess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

extern char **environ;

// A copy of the child program in a folder of its own, so that "zo.conf next to the
// application" is a file this test writes.
class LibraryInfoChild : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zo_libinfo_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        ASSERT_EQ(::mkdir((dir + "/bin").c_str(), 0700), 0);
        program = dir + "/bin/libraryinfo_child";
        std::ifstream in(ZO_LIBINFO_CHILD, std::ios::binary);
        std::ofstream out(program, std::ios::binary);
        out << in.rdbuf();
        out.close();
        ASSERT_TRUE(out) << "copying " << ZO_LIBINFO_CHILD;
        ASSERT_EQ(::chmod(program.c_str(), 0700), 0);
    }
    void TearDown() override
    {
        const std::string command = "rm -rf '" + dir + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    void writeConf(const std::string &text)
    {
        std::ofstream(dir + "/bin/zo.conf") << text;
    }

    // Runs the child with extra environment entries (or through /bin/sh when shellEnv is
    // given, so that the shell sets the variables) and returns its name=value lines.
    std::map<std::string, std::string> run(const std::vector<std::string> &steps,
                                           const std::vector<std::string> &extraEnv = {},
                                           const std::string &shellEnv = std::string())
    {
        std::vector<std::string> entries;
        for (char **entry = environ; *entry; ++entry) {
            if (std::strncmp(*entry, "ZO_", 3) != 0)
                entries.push_back(*entry);
        }
        entries.insert(entries.end(), extraEnv.begin(), extraEnv.end());
        std::vector<char *> env;
        for (std::string &entry : entries)
            env.push_back(&entry[0]);
        env.push_back(nullptr);
        std::vector<std::string> args{program};
        args.insert(args.end(), steps.begin(), steps.end());
        if (!shellEnv.empty()) {
            std::string script = shellEnv + " exec";
            for (const std::string &arg : args)
                script += " '" + arg + "'";
            args = {"/bin/sh", "-c", script};
        }
        int status = -1;
        const std::string out = runChild(args, env.data(), &status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
        std::map<std::string, std::string> values;
        std::istringstream lines(out);
        std::string line;
        while (std::getline(lines, line)) {
            const size_t eq = line.find('=');
            if (eq != std::string::npos)
                values[line.substr(0, eq)] = line.substr(eq + 1);
        }
        return values;
    }

    std::string dir;
    std::string program;
};

#endif // LIBRARYINFO_RUNNER_H
