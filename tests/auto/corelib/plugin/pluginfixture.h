#ifndef PLUGINFIXTURE_H
#define PLUGINFIXTURE_H

// Test plug-ins built in the tree, and a scratch library folder to copy and doctor them in.

#include "corelib/kernel/zcoreapplication.h"
#include "corelib/text/zstring.h"
#include "corelib/text/zstringlist.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace plugintest {

const char *const TestIid = "org.zo.test.ZoTestInterface/1.0";

inline std::string builtPlugin(const std::string &family, const std::string &name)
{
    return std::string(ZO_TEST_PLUGIN_DIR) + "/" + family + "/lib" + name + ".so";
}

inline std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeFile(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The metadata block behind the last marker of a built plug-in: marker, header, record.
inline std::string lastBlock(const std::string &bytes)
{
    const size_t at = bytes.rfind("ZOMETADATA  ");
    if (at == std::string::npos)
        return std::string();
    const unsigned char *s = reinterpret_cast<const unsigned char *>(bytes.data() + at + 20);
    const size_t size = s[0] | s[1] << 8 | s[2] << 16 | size_t(s[3]) << 24;
    return bytes.substr(at, 20 + size);
}

inline ZString zs(const std::string &s)
{
    return ZString::fromStdString(s);
}

// A scratch folder, removed with everything in it.
class ScratchDir
{
public:
    ScratchDir()
    {
        char tmpl[] = "/tmp/zo_plugXXXXXX";
        path = mkdtemp(tmpl);
    }
    ~ScratchDir()
    {
        const std::string command = "rm -rf '" + path + "'";
        EXPECT_EQ(0, std::system(command.c_str()));
    }
    std::string mkdir(const std::string &sub) const
    {
        const std::string p = path + "/" + sub;
        ::mkdir(p.c_str(), 0700);
        return p;
    }
    std::string copy(const std::string &from, const std::string &to) const
    {
        writeFile(path + "/" + to, readFile(from));
        return path + "/" + to;
    }
    std::string path;
};

// Sets the library paths for one test and puts the old ones back.
class LibraryPathsScope
{
public:
    explicit LibraryPathsScope(const ZStringList &paths) : saved(ZCoreApplication::libraryPaths())
    {
        ZCoreApplication::setLibraryPaths(paths);
    }
    ~LibraryPathsScope() { ZCoreApplication::setLibraryPaths(saved); }

private:
    ZStringList saved;
};

} // namespace plugintest

#endif
