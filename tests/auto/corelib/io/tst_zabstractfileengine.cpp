#include "corelib/io/zabstractfileengine_p.h"
#include "corelib/io/zfilesystemengine_p.h"
#include "corelib/io/zfsfileengine_p.h"
#include "corelib/io/zfileinfo.h"
#include "corelib/io/zresource.h"

#include "corelib/text/zstringlist.h"
#include "corelib/time/zdatetime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>
#include <unistd.h>

namespace {

std::string s(const ZString &text)
{
    return text.toStdString();
}

// An engine that only remembers which handler made it.
class TaggedEngine : public ZAbstractFileEngine
{
public:
    TaggedEngine(const ZString &name, int tag) : name(name), tag(tag) {}
    ZString fileName(FileName) const override { return name; }
    FileFlags fileFlags(FileFlags) const override { return FileFlags(DoesExist); }
    ZString name;
    int tag;
};

class PrefixHandler : public ZAbstractFileEngineHandler
{
public:
    PrefixHandler(const char *prefix, int tag) : prefix(ZString(prefix)), tag(tag) {}
    ZAbstractFileEngine *create(const ZString &fileName) const override
    {
        if (!fileName.startsWith(prefix))
            return nullptr;
        return new TaggedEngine(fileName, tag);
    }
    ZString prefix;
    int tag;
};

int tagOf(const ZString &name)
{
    std::unique_ptr<ZAbstractFileEngine> engine(ZAbstractFileEngine::create(name));
    if (auto *tagged = dynamic_cast<TaggedEngine *>(engine.get()))
        return tagged->tag;
    return dynamic_cast<ZFSFileEngine *>(engine.get()) ? 0 : -1;
}

// Reads from a fixed text, or fails every read.
class ScriptedEngine : public ZAbstractFileEngine
{
public:
    explicit ScriptedEngine(const char *text, bool fail = false) : text(text), fail(fail) {}
    zint64 read(char *data, zint64 maxlen) override
    {
        if (fail)
            return -1;
        const zint64 n = zMin(maxlen, zint64(std::strlen(text + pos)));
        std::memcpy(data, text + pos, size_t(n));
        pos += int(n);
        ++reads;
        return n;
    }
    const char *text;
    bool fail;
    int pos = 0;
    int reads = 0;
};

} // namespace

TEST(ZAbstractFileEngineHandler, NewestHandlerWins)
{
    EXPECT_EQ(tagOf(ZString("mem/x")), 0);
    PrefixHandler first("mem/", 1);
    EXPECT_EQ(tagOf(ZString("mem/x")), 1);
    {
        PrefixHandler second("mem/", 2);
        EXPECT_EQ(tagOf(ZString("mem/x")), 2);
        PrefixHandler other("other/", 3);
        EXPECT_EQ(tagOf(ZString("mem/x")), 2);
        EXPECT_EQ(tagOf(ZString("other/x")), 3);
        // A copy is not registered; destroying it removes nothing.
        {
            PrefixHandler copy(second);
            copy.tag = 4;
            EXPECT_EQ(tagOf(ZString("mem/x")), 2);
        }
        EXPECT_EQ(tagOf(ZString("mem/x")), 2);
    }
    EXPECT_EQ(tagOf(ZString("mem/x")), 1);
    EXPECT_EQ(zo_handlerCreate(ZString("elsewhere")), nullptr);
}

TEST(ZAbstractFileEngineHandler, CreateMayResolveAgain)
{
    // The registry lock is recursive: a handler may resolve names from its create.
    class ForwardingHandler : public ZAbstractFileEngineHandler
    {
    public:
        ZAbstractFileEngine *create(const ZString &fileName) const override
        {
            if (!fileName.startsWith(ZString("alias:/")))
                return nullptr;
            return ZAbstractFileEngine::create(ZString("mem/") + fileName.mid(7));
        }
    };
    PrefixHandler target("mem/", 7);
    ForwardingHandler forwarding;
    std::unique_ptr<ZAbstractFileEngine> engine(ZAbstractFileEngine::create(ZString("alias:/x")));
    auto *tagged = dynamic_cast<TaggedEngine *>(engine.get());
    ASSERT_NE(tagged, nullptr);
    EXPECT_EQ(tagged->tag, 7);
    EXPECT_EQ(s(tagged->name), "mem/x");
}

TEST(ZAbstractFileEngineHandler, DestructionWaitsForResolvingThreads)
{
    std::mutex mutex;
    std::condition_variable cv;
    bool inside = false;
    bool release = false;

    // The hook lives outside the handler: a derived handler's own members are gone
    // before the base destructor unregisters it.
    static std::function<void()> onCreate;
    class BlockingHandler : public ZAbstractFileEngineHandler
    {
    public:
        ZAbstractFileEngine *create(const ZString &fileName) const override
        {
            if (fileName != ZString("block"))
                return nullptr;
            onCreate();
            return new TaggedEngine(fileName, 9);
        }
    };
    onCreate = [&] {
        std::unique_lock<std::mutex> lock(mutex);
        inside = true;
        cv.notify_all();
        cv.wait_for(lock, std::chrono::seconds(10), [&] { return release; });
    };
    auto *blocking = new BlockingHandler;

    std::thread resolver([] { delete ZAbstractFileEngine::create(ZString("block")); });
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return inside; }));
    }
    std::atomic<bool> destroyed{false};
    std::thread destroyer([&] {
        delete blocking;
        destroyed = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(destroyed.load()); // the reader still holds the registry
    {
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
    }
    cv.notify_all();
    resolver.join();
    destroyer.join();
    EXPECT_TRUE(destroyed.load());
    EXPECT_EQ(tagOf(ZString("block")), 0);
    onCreate = nullptr;
}

TEST(ZAbstractFileEngine, ResolutionRule)
{
    // ":" names go to the resource engine's factory; drive letters and a "/" before
    // the colon never count as prefixes.
    const ZResourceEngineFactory previous = zo_resourceEngineFactory();
    zo_setResourceEngineFactory([](const ZString &path) -> ZAbstractFileEngine * {
        return new TaggedEngine(path, 42);
    });
    EXPECT_EQ(tagOf(ZString(":/icons/a.png")), 42);
    EXPECT_EQ(tagOf(ZString("c:/x")), 0);
    EXPECT_EQ(tagOf(ZString("c:x")), 0);
    EXPECT_EQ(tagOf(ZString("/x:y")), 0);
    EXPECT_EQ(tagOf(ZString("dir/x:y")), 0);
    {
        PrefixHandler handler(":/", 5); // handlers come before the resource rule
        EXPECT_EQ(tagOf(ZString(":/icons/a.png")), 5);
    }
    zo_setResourceEngineFactory(previous);
}

TEST(ZAbstractFileEngine, SearchPathPrefixes)
{
    char pattern[] = "/tmp/zsearchXXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    ASSERT_EQ(::mkdir((root + "/one").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((root + "/two").c_str(), 0755), 0);
    FILE *f = std::fopen((root + "/two/img.png").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);

    ZDir::setSearchPaths(ZString("data"), ZStringList{ZString::fromStdString(root + "/one"),
                                                      ZString::fromStdString(root + "/two/")});
    std::unique_ptr<ZAbstractFileEngine> found(ZAbstractFileEngine::create(ZString("data:img.png")));
    ASSERT_TRUE(dynamic_cast<ZFSFileEngine *>(found.get()));
    EXPECT_EQ(s(found->fileName(ZAbstractFileEngine::PlainName)), root + "/two/img.png");

    std::unique_ptr<ZAbstractFileEngine> none(ZAbstractFileEngine::create(ZString("data:none.png")));
    ASSERT_TRUE(dynamic_cast<ZFSFileEngine *>(none.get()));
    EXPECT_EQ(s(none->fileName(ZAbstractFileEngine::PlainName)), "data:none.png");

    // Resolution on an entry rewrites it only when a candidate exists.
    ZFilePathEntry entry(ZString("data:img.png"));
    ZFileMetaData metaData;
    EXPECT_EQ(ZNativeFileSystem::resolveEngineForEntry(entry, metaData), nullptr);
    EXPECT_EQ(s(entry.filePath()), root + "/two/img.png");
    EXPECT_TRUE(metaData.exists());
    ZFilePathEntry missing(ZString("data:none.png"));
    ZFileMetaData missingData;
    EXPECT_EQ(ZNativeFileSystem::resolveEngineForEntry(missing, missingData), nullptr);
    EXPECT_EQ(s(missing.filePath()), "data:none.png");
    EXPECT_FALSE(missingData.knowsAll(ZFileMetaData::ExistsAttr));

    // A handler's engine found through a search path must report that it exists.
    {
        PrefixHandler handler(pattern, 6);
        std::unique_ptr<ZAbstractFileEngine> viaHandler(ZAbstractFileEngine::create(ZString("data:x")));
        ASSERT_TRUE(dynamic_cast<TaggedEngine *>(viaHandler.get()));
        EXPECT_EQ(s(viaHandler->fileName(ZAbstractFileEngine::PlainName)), root + "/one/x");
    }

    ZDir::setSearchPaths(ZString("data"), ZStringList());
    EXPECT_EQ(std::system(("rm -rf '" + root + "'").c_str()), 0);
}

TEST(ZAbstractFileEngine, DefaultLineReader)
{
    struct Case
    {
        const char *text;
        bool fail;
        zint64 max;
        zint64 result;
        const char *line;
    };
    const Case cases[] = {
        {"ab\ncd", false, 10, 3, "ab\n"},
        {"abcd", false, 10, 4, "abcd"}, // the stream ends without a newline
        {"abcdef\n", false, 4, 4, "abcd"}, // the maximum ends the line
        {"", false, 10, -1, ""},
        {"abc", true, 10, -1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ScriptedEngine engine(c.text, c.fail);
        char buffer[16];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(engine.readLine(buffer, c.max), c.result);
        if (c.result > 0) {
            EXPECT_EQ(std::string(buffer, size_t(c.result)), c.line);
            EXPECT_EQ(buffer[c.result], '#'); // no terminating zero
        }
    }
}

TEST(ZAbstractFileEngine, BaseDefaults)
{
    ScriptedEngine engine("");
    EXPECT_EQ(engine.error(), ZFileDevice::UnspecifiedFailure);
    EXPECT_TRUE(engine.errorString().isNull());
    EXPECT_FALSE(engine.open(ZIODevice::ReadOnly));
    EXPECT_EQ(engine.map(0, 1, ZFileDevice::NoOptions), nullptr);
    EXPECT_FALSE(engine.unmap(nullptr));
    EXPECT_FALSE(engine.atEnd());
    EXPECT_FALSE(engine.supportsExtension(ZAbstractFileEngine::MappingExtension));
    EXPECT_EQ(engine.write("x", 1), -1);
    EXPECT_EQ(engine.handle(), -1);
    EXPECT_EQ(engine.beginEntryList(ZDir::AllEntries, ZStringList()), nullptr);
    EXPECT_EQ(uint(engine.fileFlags(ZAbstractFileEngine::FileFlags(ZAbstractFileEngine::AllFileInfo))), 0u);
    EXPECT_FALSE(engine.fileTime(ZAbstractFileEngine::ModifiedTime).isValid());
}

TEST(ZAbstractFileEngineHandler, ConcurrentRegistrationAndResolution)
{
    // Threads register, resolve and unregister at the same time. Resolution may call
    // any registered handler, so none is made or destroyed while another thread
    // resolves: the base registers a handler before the derived part exists and
    // unregisters it after that part is gone.
    const int threadCount = 4;
    const int rounds = 50;
    std::mutex mutex;
    std::condition_variable cv;
    int arrived = 0;
    int generation = 0;
    auto barrier = [&] {
        std::unique_lock<std::mutex> lock(mutex);
        const int myGeneration = generation;
        if (++arrived == threadCount) {
            arrived = 0;
            ++generation;
            cv.notify_all();
        } else {
            cv.wait(lock, [&] { return generation != myGeneration; });
        }
    };
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 1; t <= threadCount; ++t) {
        threads.emplace_back([t, &wrong, &barrier] {
            const std::string prefix = "thread" + std::to_string(t) + "/";
            const ZString name = ZString::fromStdString(prefix + "x");
            for (int i = 0; i < rounds; ++i) {
                auto *handler = new PrefixHandler(prefix.c_str(), t);
                barrier();
                for (int k = 0; k < 20; ++k) {
                    if (tagOf(name) != t)
                        ++wrong;
                }
                barrier();
                delete handler;
                barrier();
                if (tagOf(name) != 0)
                    ++wrong;
                barrier();
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(ZAbstractFileEngineIterator, NativeListing)
{
    char pattern[] = "/tmp/zlistXXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    ASSERT_EQ(::mkdir((root + "/sub").c_str(), 0755), 0);
    FILE *f = std::fopen((root + "/one").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("1234", f);
    std::fclose(f);

    // Until a path is set the iterator lists the current directory, and its paths are
    // the bare names.
    const ZString before = ZNativeFileSystem::currentDirectory().filePath();
    ASSERT_TRUE(ZNativeFileSystem::changeCurrentDirectory(ZFilePathEntry(ZString::fromStdString(root))));
    ZFSFileEngine engine(ZString::fromStdString(root));
    std::unique_ptr<ZAbstractFileEngine::Iterator> it(engine.beginEntryList(ZDir::AllEntries, ZStringList()));
    ASSERT_TRUE(it);
    EXPECT_TRUE(it->path().isEmpty());
    EXPECT_TRUE(it->currentFilePath().isEmpty()); // nothing current before the first next
    std::set<std::string> names;
    while (it->hasNext()) {
        const ZString path = it->next();
        EXPECT_EQ(path, it->currentEntryName());
        EXPECT_EQ(path, it->currentFilePath());
        // The info comes from the listing and answers for the entry.
        const ZFileInfo info = it->currentFileInfo();
        EXPECT_EQ(info.fileName(), path);
        if (path == ZString("one")) {
            EXPECT_TRUE(info.isFile());
            EXPECT_EQ(info.size(), 4);
        } else if (path == ZString("sub")) {
            EXPECT_TRUE(info.isDir());
        }
        names.insert(s(path));
    }
    EXPECT_EQ(names, (std::set<std::string>{".", "..", "one", "sub"}));
    EXPECT_FALSE(it->hasNext());
    EXPECT_TRUE(it->next().isNull());
    ASSERT_TRUE(ZNativeFileSystem::changeCurrentDirectory(ZFilePathEntry(before)));
    EXPECT_EQ(std::system(("rm -rf '" + root + "'").c_str()), 0);
}

TEST(ZAbstractFileEngineIterator, ResourceListing)
{
    // Without a path the iterator lists the top of the resources: files and
    // directories alike, as bare names.
    ZResourceFileEngineIterator it(ZDir::Files, ZStringList());
    EXPECT_TRUE(it.currentEntryName().isNull()); // nothing current yet
    std::set<std::string> names;
    while (it.hasNext()) {
        const ZString name = it.next();
        EXPECT_EQ(name, it.currentEntryName());
        names.insert(s(name));
    }
    EXPECT_TRUE(names.count("dir")); // a directory, though only files were asked for
    EXPECT_TRUE(names.count("t.txt"));
    EXPECT_TRUE(names.count("packed.txt"));
    EXPECT_TRUE(it.next().isNull());
    EXPECT_FALSE(it.hasNext());
}
