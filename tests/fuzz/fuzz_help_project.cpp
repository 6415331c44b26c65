// Help project files.
//
// Input: the bytes of one project file, written to a folder of its own (wildcard entries
// list only that folder). Invariants: a successful reading has a namespace and a virtual
// folder without '/', and every file entry it lists is non-null; a failed one has a message
// that names the line where the reading stopped.

#include "fuzz_common.h"

#include "help/zhelpprojectdata.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// The folder goes when the process ends.
struct Folder
{
    std::string path;
    ~Folder()
    {
        if (!path.empty())
            std::filesystem::remove_all(path);
    }
};

const std::string &projectPath()
{
    static Folder folder;
    static const std::string path = [] {
        char tmpl[] = "/tmp/zofuzz-help-XXXXXX";
        const char *dir = mkdtemp(tmpl);
        FUZZ_CHECK(dir != nullptr);
        folder.path = dir;
        // A few files for the wildcard entries to find.
        for (const char *name : { "a.html", "B.HTML", "c.txt" }) {
            FILE *f = std::fopen((folder.path + "/" + name).c_str(), "w");
            if (f)
                std::fclose(f);
        }
        return folder.path + "/project.zhp";
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    const std::string &path = projectPath();
    FILE *f = std::fopen(path.c_str(), "wb");
    FUZZ_CHECK(f != nullptr);
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    ZHelpProjectData project;
    if (project.readData(ZString::fromStdString(path))) {
        FUZZ_CHECK(!project.namespaceName().isEmpty());
        FUZZ_CHECK(!project.virtualFolder().isEmpty());
        FUZZ_CHECK(!project.namespaceName().contains(ZLatin1Char('/')));
        FUZZ_CHECK(!project.virtualFolder().contains(ZLatin1Char('/')));
        for (const ZHelpDataFilterSection &section : project.filterSections()) {
            for (const ZString &file : section.files())
                FUZZ_CHECK(!file.isNull());
            for (const ZHelpDataIndexItem &keyword : section.indices())
                FUZZ_CHECK(!keyword.reference.isEmpty());
        }
        const ZHelpProjectData copy(project);
        FUZZ_CHECK(copy.filterSections().size() == project.filterSections().size());
    } else {
        FUZZ_CHECK(project.errorMessage().startsWith(ZLatin1String("Error in line ")));
    }
    return 0;
}
