#include "testlib/zsignaldumper_p.h"
#include "testlib/ztestcase_p.h"
#include "testlib/ztestlog_p.h"

#include "loggerfixture.h"
#include "testlib_testclasses.h"

#include "corelib/text/zbytearray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string hex(const void *p)
{
    return ZByteArray::number(zulonglong(reinterpret_cast<std::uintptr_t>(p)), 16).constData();
}

// Traces into a plain report and gives back the traced lines, without their prefix.
class ZSignalDumperTest : public LoggerFixture
{
protected:
    void SetUp() override
    {
        LoggerFixture::SetUp();
        ZTestLog::addLogger(ZTestLog::Txt, path.c_str());
        ZSignalDumper::startDump();
    }
    void TearDown() override
    {
        ZSignalDumper::endDump();
        if (ZTestLog::loggerCount())
            ZTestLog::stopLogging();
        LoggerFixture::TearDown();
    }

    std::vector<std::string> traced()
    {
        ZSignalDumper::endDump();
        ZTestLog::stopLogging();
        const std::string prefix = "INFO   : tst_Report::UnknownTestFunc() ";
        std::vector<std::string> lines;
        const std::string text = contents();
        size_t pos = 0;
        while (pos < text.size()) {
            const size_t end = text.find('\n', pos);
            const std::string line = text.substr(pos, end - pos);
            if (line.compare(0, prefix.size(), prefix) == 0)
                lines.push_back(line.substr(prefix.size()));
            pos = end + 1;
        }
        return lines;
    }
};

TEST_F(ZSignalDumperTest, SignalAndTheSlotItCallsOneLevelDeeper)
{
    Emitter sender;
    sender.setObjectName(ZString::fromLatin1("sender"));
    Receiver receiver;
    receiver.setObjectName(ZString::fromLatin1("recv"));
    ZObject::connect(&sender, SIGNAL(fired(int)), &receiver, SLOT(take(int)));
    sender.emitFired(5);
    const std::vector<std::string> expected = {
        "Signal: Emitter(sender " + hex(&sender) + ") objectNameChanged (ZString(sender))",
        "Signal: Receiver(recv " + hex(&receiver) + ") objectNameChanged (ZString(recv))",
        "Signal: Emitter(sender " + hex(&sender) + ") fired (int(5))",
        "    Slot: Receiver(recv " + hex(&receiver) + ") take(int)",
    };
    EXPECT_EQ(traced(), expected);
}

TEST_F(ZSignalDumperTest, ArgumentForms)
{
    Emitter e; // no name: the address alone
    ZObject target;
    int value = 7;
    e.emitBare();
    e.emitTexts(ZString::fromLatin1("hi"), 1.5);
    e.emitPointer(&target);
    e.emitRef(value);
    e.emitThing(UnregisteredThing{ 1 });
    const std::string self = "Signal: Emitter(" + hex(&e) + ") ";
    const std::vector<std::string> expected = {
        self + "bare ()",
        self + "texts (ZString(hi), double(1.5))",
        self + "pointer ((ZObject*)" + hex(&target) + ")",
        self + "reference ((int&)@" + hex(&value) + ")",
        self + "thing ()",
    };
    EXPECT_EQ(traced(), expected);
}

TEST_F(ZSignalDumperTest, NestingIsPerThread)
{
    Emitter outer, inner, fromWorker;
    Receiver receiver;
    ZObject::connect(&outer, SIGNAL(bare()), &receiver, SLOT(call()));
    receiver.onCall = [&] {
        inner.emitBare();
        // A worker's emission starts at its own depth, not at this thread's.
        std::thread worker([&] { fromWorker.emitFired(1); });
        worker.join();
    };
    outer.emitBare();
    outer.emitBare();
    const std::string slot = "    Slot: Receiver(" + hex(&receiver) + ") call()";
    const std::vector<std::string> once = {
        "Signal: Emitter(" + hex(&outer) + ") bare ()",
        slot,
        "    Signal: Emitter(" + hex(&inner) + ") bare ()",
        "Signal: Emitter(" + hex(&fromWorker) + ") fired (int(1))",
    };
    std::vector<std::string> expected = once;
    expected.insert(expected.end(), once.begin(), once.end());
    EXPECT_EQ(traced(), expected);
}

TEST_F(ZSignalDumperTest, EndStopsTracingAndTheOptionReachesTheDumper)
{
    ZSignalDumper::endDump();
    Emitter e;
    e.emitBare();
    EXPECT_TRUE(traced().empty());
    EXPECT_EQ(ZTest::signalTraceHooks().begin, &ZSignalDumper::startDump);
    EXPECT_EQ(ZTest::signalTraceHooks().end, &ZSignalDumper::endDump);
}

} // namespace
