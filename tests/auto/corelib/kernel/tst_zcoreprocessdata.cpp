#include "corelib/codecs/ztextcodec.h"
#include "corelib/kernel/zcoreprocessdata_p.h"

#include "shared/childcheck.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

std::atomic<int> deletedCodecs{0};

// Counts its deletions, so exit-time ownership can be seen.
class CountedCodec : public ZTextCodec
{
public:
    explicit CountedCodec(int m) : mb(m) {}
    ZByteArray name() const override { return ZByteArray("x-counted-").append(ZByteArray::number(mb)); }
    int mib() const override { return mb; }

protected:
    ~CountedCodec() override { deletedCodecs.fetch_add(1); }
    ZString convertToUnicode(const char *in, int length, ConverterState *) const override
    { return ZString::fromLatin1(in, length); }
    ZByteArray convertFromUnicode(const ZChar *in, int length, ConverterState *) const override
    { return ZString(in, length).toLatin1(); }

private:
    int mb;
};

// Runs after the record's exit-time destruction, because it is registered before the
// record exists.
void checkAfterDestruction()
{
    CHILD_CHECK(deletedCodecs.load() == 3);
    CHILD_CHECK(ZCoreProcessData::instance() == nullptr);
    CHILD_CHECK(ZTextCodec::codecForName("x-counted-3001") == nullptr);
    CHILD_CHECK(ZTextCodec::codecForMib(106) == nullptr);
    CHILD_CHECK(ZTextCodec::availableMibs().isEmpty());
    CHILD_CHECK(ZTextCodec::availableCodecs().isEmpty());
    CHILD_CHECK(ZTextCodec::codecForLocale() == nullptr);
    ZTextCodec::setCodecForLocale(nullptr);
    // The local 8-bit forms still work, as UTF-8.
    CHILD_CHECK(ZString::fromLocal8Bit("\xC3\xA9") == ZString(ZChar(0xE9)));
    std::fputs("destroyed cleanly\n", stderr);
    std::_Exit(3);
}

class ZCoreProcessDataTest : public ::testing::Test
{
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

} // namespace

TEST_F(ZCoreProcessDataTest, FirstUseFromManyThreadsGivesOneRecord)
{
    EXPECT_EXIT({
        const int n = 8;
        std::vector<ZCoreProcessData *> seen(n, nullptr);
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < n; ++i) {
            threads.emplace_back([&, i] {
                ready.fetch_add(1);
                while (ready.load() < n) {}
                seen[size_t(i)] = ZCoreProcessData::instance();
            });
        }
        for (std::thread &t : threads)
            t.join();
        for (int i = 0; i < n; ++i)
            CHILD_CHECK(seen[size_t(i)] != nullptr && seen[size_t(i)] == seen[0]);

        // A new record starts empty.
        ZCoreProcessData *d = seen[0];
        CHILD_CHECK(d->allCodecs.isEmpty());
        CHILD_CHECK(d->localeCodec.loadAcquire() == nullptr);
        CHILD_CHECK(d->codecCache.isEmpty());
        CHILD_CHECK(d->dirSearchPaths.isEmpty());
        CHILD_CHECK(d->dirSearchPathsLock.tryLockForWrite());
        d->dirSearchPathsLock.unlock();
        std::exit(0);
    }, ::testing::ExitedWithCode(0), "");
}

TEST_F(ZCoreProcessDataTest, ExitDeletesEveryCodecOnceAndLeavesNoRecord)
{
    EXPECT_EXIT({
        std::atexit(checkAfterDestruction);
        new CountedCodec(3001);
        new CountedCodec(3002);
        ZTextCodec *third = new CountedCodec(3003);
        CHILD_CHECK(ZCoreProcessData::instance()->allCodecs.size() == 3);
        CHILD_CHECK(ZTextCodec::codecForName("x-counted-3001") != nullptr);
        ZTextCodec::setCodecForLocale(third);
        CHILD_CHECK(ZTextCodec::codecForLocale() == third);
        CHILD_CHECK(deletedCodecs.load() == 0);
        std::exit(0);
    }, ::testing::ExitedWithCode(3), "destroyed cleanly");
}
