#ifndef ZOTEST_CHILDPROCESS_H
#define ZOTEST_CHILDPROCESS_H

#include <cerrno>
#include <string>
#include <vector>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs args[0] with the environment env and returns what it wrote to its standard
// output; *status gets its wait status.
inline std::string runChild(const std::vector<std::string> &args, char *const *env, int *status)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return "pipe failed";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    std::vector<char *> argv;
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string output;
    if (rc == 0) {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
            if (n > 0)
                output.append(buffer, size_t(n));
            else if (n == 0 || errno != EINTR)
                break;
        }
        while (::waitpid(pid, status, 0) < 0 && errno == EINTR) {
        }
    } else {
        output = "spawn failed";
    }
    ::close(fds[0]);
    return output;
}

#endif
