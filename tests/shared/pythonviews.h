#ifndef ZOTEST_PYTHONVIEWS_H
#define ZOTEST_PYTHONVIEWS_H

// The Python side of the XML readers' differential tests: a script reads a list of files and
// prints, per file, a line "=== <path>" and then its view of that file; strings in views use
// Python's unicode_escape, which pythonEscape reproduces for our side.

#include "corelib/text/zstring.h"
#include "shared/childprocess.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace PythonViews {

inline std::string pythonEscape(const ZString &s)
{
    std::string out;
    char buf[16];
    for (uint c : s.toUcs4()) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c >= 0x20 && c < 0x7f)
            out += char(c);
        else {
            std::snprintf(buf, sizeof buf, c < 0x100 ? "\\x%02x" : c < 0x10000 ? "\\u%04x" : "\\U%08x", c);
            out += buf;
        }
    }
    return out;
}

// A temporary file holding bytes; empty on failure. The caller unlinks it.
inline std::string writeTemp(const std::string &bytes)
{
    char path[] = "/tmp/zoviews-XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0)
        return std::string();
    const bool ok = ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    ::close(fd);
    return ok ? std::string(path) : std::string();
}

// Runs "/usr/bin/python3 script <list of files> extraArgs..." and returns each file's view.
inline std::map<std::string, std::string> views(const char *script, const std::vector<std::string> &files,
                                                const std::vector<std::string> &extraArgs, char *const *env)
{
    std::string listing;
    for (const std::string &f : files)
        listing += f + "\n";
    const std::string list = writeTemp(listing);
    std::vector<std::string> args = { "/usr/bin/python3", script, list };
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    int status = 0;
    const std::string out = runChild(args, env, &status);
    ::unlink(list.c_str());
    std::map<std::string, std::string> result;
    std::string current;
    size_t pos = 0;
    while (pos < out.size()) {
        size_t end = out.find('\n', pos);
        if (end == std::string::npos)
            end = out.size();
        const std::string line = out.substr(pos, end - pos);
        if (line.rfind("=== ", 0) == 0) {
            current = line.substr(4);
            result[current];
        } else {
            result[current] += line + "\n";
        }
        pos = end + 1;
    }
    return result;
}

} // namespace PythonViews

#endif // ZOTEST_PYTHONVIEWS_H
